/*
 * Tests the UTF-8 helpers on valid and broken bytes. The first test decodes whole strings with
 * next(); the second combines commonStart(), count() and lastStart() to shorten a text by whole
 * characters.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// next() must move `i` forward and stay within the text. If it does not, the failure is recorded
// and the loop stops, since it might otherwise never end.
std::vector<uint32_t> decodeAll(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const size_t before = i;
    out.push_back(eng::text::utf8::next(s, i));
    if (i <= before || i > s.size()) {
      ADD_FAILURE() << "decoder did not advance within the text at byte " << before;
      break;
    }
  }
  return out;
}

constexpr uint32_t R = eng::text::utf8::kReplacement;

TEST(Utf8, DecodesValidAndReplacesEachMaximalInvalidSubsequence) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> want;
  };
  // Bytes that could still begin a valid sequence share one replacement: E2 82 gives one. After E0
  // the second byte must be at least A0, so in E0 80 80 each byte stands alone and gives three.
  // Decoding resumes at the byte that broke the sequence, so F0 9F C3 A9 gives one replacement and
  // then "é".
  const std::vector<Case> cases = {
      {"ascii", "aZ ", {'a', 'Z', ' '}},
      {"two-byte accents", "\xC3\xA9\xC3\xA7\xC3\xA3", {0xE9, 0xE7, 0xE3}},
      {"three-byte quote and euro", "\xE2\x80\x9C\xE2\x82\xAC", {0x201C, 0x20AC}},
      {"four-byte emoji", "\xF0\x9F\x98\x80", {0x1F600}},
      {"lone continuation bytes", "\x80\xBF", {R, R}},
      {"invalid lead bytes", "\xFF\xFE\xC0\xC1", {R, R, R, R}},
      {"overlong two-byte slash", "\xC0\xAF", {R, R}},
      {"overlong three-byte", "\xE0\x80\x80", {R, R, R}},
      {"truncated at the end", "ab\xE2\x82", {'a', 'b', R}},
      {"truncated before ascii keeps the ascii",
       "\xE2\x82"
       "A",
       {R, 'A'}},
      {"truncated before a valid sequence keeps it", "\xF0\x9F\xC3\xA9", {R, 0xE9}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"highest codepoint", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"embedded NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.want) << c.name;
}

// An HTML input's new text reaches the engine's field as backspaces over what
// differs and the rest typed: the kept beginning must end on a character in
// both texts, and the backspaces (each erasing what lastStart() finds) must
// take the old text back to exactly that beginning.
TEST(Utf8, CommonStartKeepsWholeCharactersAndCountMatchesBackspaces) {
  struct Case {
    const char* name;
    std::string from, to;
    size_t common;
  };
  // `common` is in bytes. In the accents case the texts agree on 4 bytes, but the fourth is the
  // shared lead byte C3 of two different letters, so the result falls back to 3.
  const std::vector<Case> cases = {
      {"empty", "", "abc", 0},
      {"ascii", "abc", "abd", 2},
      {"same", "Josué", "Josué", 6},
      {"typed on", "Jos", "Josué", 3},
      {"accents share a lead byte", "a\xC3\xA7\xC3\xA3o",
       "a\xC3\xA7\xC3\xBA"
       "car",
       3},
      {"emoji differ in the last byte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", 0},
      {"truncated sequence completed", "a\xC3", "a\xC3\xA9", 1},
      {"invalid bytes kept",
       "\xFF"
       "a",
       "\xFF"
       "b",
       1},
  };
  for (const Case& c : cases) {
    const size_t common = eng::text::utf8::commonStart(c.from, c.to);
    EXPECT_EQ(common, c.common) << c.name;
    EXPECT_EQ(common, eng::text::utf8::commonStart(c.to, c.from)) << c.name << " (either way)";
    std::string field = c.from;
    // In the accents case the rest is two characters, so two passes shorten the field from 6 bytes
    // to 5 and then to 3. Counting bytes here would erase too much.
    for (size_t n = eng::text::utf8::count(std::string_view(c.from).substr(common)); n > 0; --n)
      field.resize(eng::text::utf8::lastStart(field));
    EXPECT_EQ(field, c.from.substr(0, common)) << c.name;
  }
  EXPECT_EQ(eng::text::utf8::count(""), 0u);
  EXPECT_EQ(eng::text::utf8::count("\xC3\xA7\xC3\xA3o"), 3u);
  // The cut-off E2 82 counts as one, then come 'A' and the emoji.
  EXPECT_EQ(eng::text::utf8::count("\xE2\x82"
                                   "A\xF0\x9F\x98\x80"),
            3u);
}

}  // namespace
