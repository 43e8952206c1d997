/*
 * Runs parseInt32() over one table of texts. One optional sign and decimal digits give a value,
 * with ASCII blanks or U+00A0 allowed around them but not inside; other texts and values outside
 * 32 bits give nullopt.
 */
#include "engine/text/number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  // nullopt: the text must be rejected, which differs from parsing as 0.
  std::optional<int32_t> expected;
};

TEST(ParseInt32, Table) {
  const std::string nbsp = "\xC2\xA0";
  // The 10000 zeros before a 7 show that the value decides and not the length. 4294967301 is 2^32
  // + 5, so a parser that wrapped would return 5. The text with a NUL passes its length, because a
  // plain literal would stop there and test "5" instead.
  const Case cases[] = {
      // Plain numbers, signs and leading zeros.
      {"0", 0},
      {"5", 5},
      {"24", 24},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"+0", 0},
      {"007", 7},
      {"-007", -7},
      {std::string(10000, '0') + "7", 7},
      // The range ends.
      {"2147483647", 2147483647},
      {"+2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967296", std::nullopt},
      {"4294967301", std::nullopt},  // wraps to 5 in 32 bits
      {"9223372036854775808", std::nullopt},
      {std::string(10000, '9'), std::nullopt},
      {"-" + std::string(10000, '9'), std::nullopt},
      // Blanks around the number.
      {" 5", 5},
      {"5 ", 5},
      {" \t\n\r\v\f12\f\v\r\n\t ", 12},
      {nbsp + "12" + nbsp, 12},
      {" " + nbsp + " -3 " + nbsp, -3},
      // Not numbers.
      {"", std::nullopt},
      {" ", std::nullopt},
      {" \t\n ", std::nullopt},
      {nbsp, std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" - ", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"--5", std::nullopt},
      {"+ 5", std::nullopt},
      {"5-", std::nullopt},
      {"5.0", std::nullopt},
      {"5.", std::nullopt},
      {".5", std::nullopt},
      {"1,000", std::nullopt},
      {"1 000", std::nullopt},
      {"1" + nbsp + "000", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
      {"5a", std::nullopt},
      {"a5", std::nullopt},
      {std::string("5\0", 2), std::nullopt},
      {"\xC2", std::nullopt},  // half of a no-break space
      {"5\xC2", std::nullopt},
      {"\xEF\xBC\x95", std::nullopt},  // fullwidth digit five
      {"\xD9\xA5", std::nullopt},      // Arabic-Indic digit five
  };
  for (const Case& c : cases) {
    // The message shows 40 bytes at most, and the size tells the very long inputs apart.
    EXPECT_EQ(eng::parseInt32(c.text), c.expected)
        << "input: \"" << c.text.substr(0, 40) << "\" (" << c.text.size() << " bytes)";
  }
}

}  // namespace
