// The app's JSON reader and writer, checked against nlohmann's library (what
// the app used before) as an oracle: generated documents must be written
// byte for byte as it writes them, damaged ones refused where it refuses
// them, and numbers read and written exactly (std::from_chars and
// std::to_chars of the native library are the oracle there).
#include "engine/platform/json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/json_number.h"

namespace {

using eng::Json;
using Oracle = nlohmann::ordered_json;

// One document made in both libraries at once.
struct Pair {
  Json ours;
  Oracle theirs;
};

class Generator {
 public:
  explicit Generator(uint32_t seed, bool validText = true) : rng_(seed), validText_(validText) {}

  Pair value(int depth) {
    const int kind = pick(depth >= 4 ? 6 : 8);
    switch (kind) {
      case 0: return {Json(), Oracle()};
      case 1: {
        const bool b = pick(2) == 1;
        return {Json(b), Oracle(b)};
      }
      case 2: {
        const int64_t i = signedNumber();
        return {Json(i), Oracle(i)};
      }
      case 3: {
        const uint64_t u = rng_() * (pick(2) ? 1ULL : uint64_t{rng_()});
        return {Json(u), Oracle(u)};
      }
      case 4: {
        const double d = real();
        return {Json(d), Oracle(d)};
      }
      case 5: {
        const std::string s = text();
        return {Json(s), Oracle(s)};
      }
      case 6: {
        Pair p{Json::array(), Oracle::array()};
        for (int n = pick(5); n > 0; --n) {
          Pair e = value(depth + 1);
          p.ours.push_back(std::move(e.ours));
          p.theirs.push_back(std::move(e.theirs));
        }
        return p;
      }
      default: {
        Pair p{Json::object(), Oracle::object()};
        for (int n = pick(5); n > 0; --n) {
          const std::string key = pick(3) ? std::string(1, static_cast<char>('a' + pick(4))) : text();
          Pair e = value(depth + 1);
          p.ours[key] = std::move(e.ours);
          p.theirs[key] = std::move(e.theirs);
        }
        return p;
      }
    }
  }

  double real() {
    switch (pick(5)) {
      case 0: return std::bit_cast<double>((uint64_t{rng_()} << 32 | rng_()) & ~(uint64_t{0x7FF} << 52 & rng_()));
      case 1:
        return static_cast<double>(
            std::bit_cast<float>(static_cast<uint32_t>(rng_() & 0xBF7FFFFF)));  // a float's double
      case 2: return static_cast<double>(signedNumber()) / 1000.0;
      case 3: return std::ldexp(static_cast<double>(rng_() % 2000) - 1000, pick(120) - 60);
      default: return kSpecial[pick(std::size(kSpecial))];
    }
  }

  std::string text() {
    std::string s;
    for (int n = pick(8); n > 0; --n) {
      switch (pick(validText_ ? 6 : 8)) {
        case 0: s += static_cast<char>(pick(0x20)); break;         // control
        case 1: s += "\"\\/"[pick(3)]; break;                      // escaped in JSON
        case 2: s += "\xC3\xA9"; break;                            // é
        case 3: s += "\xE2\x80\x94\xF0\x9F\x98\x80\x7F"; break;    // dash, emoji, DEL
        case 6: s += static_cast<char>(0x80 + pick(0x80)); break;  // stray byte
        case 7: s += "\xE2\x82"; break;                            // cut sequence
        default: s += static_cast<char>('a' + pick(26)); break;
      }
    }
    return s;
  }

  int pick(size_t n) { return static_cast<int>(rng_() % n); }

 private:
  static constexpr double kSpecial[] = {0.0,      -0.0,   1.0,  0.5,
                                        100.0,    1e15,   1e16, 123456789012345.0,
                                        1e-4,     1e-5,   0.1,  1.0 / 3,
                                        1e300,    5e-324, 1e22, 1.7976931348623157e308,
                                        2.5e-308, -2.0,   1e21, 0.30000000000000004};
  int64_t signedNumber() {
    const int64_t v = static_cast<int64_t>(uint64_t{rng_()} << 32 | rng_());
    return pick(2) ? v : v % 10000;
  }
  std::mt19937 rng_;
  bool validText_;
};

TEST(Json, GeneratedDocumentsAreWrittenAsTheOracleWritesThemAndReadBack) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Generator g(seed);
    const Pair doc = g.value(0);
    const std::string compact = doc.ours.dump();
    ASSERT_EQ(compact, doc.theirs.dump()) << "seed " << seed;
    ASSERT_EQ(doc.ours.dump(1, '\t'), doc.theirs.dump(1, '\t')) << "seed " << seed;
    ASSERT_EQ(doc.ours.dump(2), doc.theirs.dump(2)) << "seed " << seed;
    // What is written reads back as the same document, compact or not.
    ASSERT_TRUE(Json::parse(compact) == doc.ours) << compact;
    ASSERT_TRUE(Json::parse(doc.ours.dump(2)) == doc.ours) << compact;
  }
}

TEST(Json, TextThatIsNotUtf8IsReplacedOrRefusedAsTheOracleDoes) {
  int refused = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Generator g(seed, false);
    const std::string s = g.text();
    Json doc;
    doc[s] = s;
    Oracle theirs;
    theirs[s] = s;
    using OH = Oracle::error_handler_t;
    ASSERT_EQ(doc.dump(-1, ' ', false, Json::error_handler_t::replace), theirs.dump(-1, ' ', false, OH::replace))
        << "seed " << seed;
    std::optional<std::string> oursStrict, theirsStrict;
    try {
      oursStrict = doc.dump();
    } catch (const eng::JsonTypeError& e) {
      oursStrict = std::string("refused: ") + e.what();
    }
    try {
      theirsStrict = theirs.dump();
    } catch (const Oracle::type_error& e) {
      std::string what = e.what();
      theirsStrict = "refused: " + what.substr(what.find("] ") + 2);
    }
    ASSERT_EQ(oursStrict, theirsStrict) << "seed " << seed;
    refused += oursStrict->starts_with("refused");
  }
  EXPECT_GT(refused, 50) << "the generator makes invalid text";
}

// A document damaged at random: both libraries take it or both refuse it,
// refusing at the same byte; what both take reads as the same document.
TEST(Json, DamagedDocumentsAreRefusedWhereTheOracleRefusesThem) {
  static constexpr char kInserted[] = "{}[],:\"\\ \n0-.eE+tfnu\x01\xC3\xFF";
  int refused = 0, taken = 0;
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator g(seed);
    std::string text = g.value(0).ours.dump(g.pick(2) ? -1 : 1);
    for (int n = 1 + g.pick(3); n > 0 && !text.empty(); --n) {
      const size_t at = static_cast<size_t>(g.pick(text.size()));
      switch (g.pick(4)) {
        case 0: text.erase(at, 1); break;
        case 1: text.insert(at, 1, kInserted[g.pick(sizeof kInserted - 1)]); break;
        case 2: text[at] = kInserted[g.pick(sizeof kInserted - 1)]; break;
        default: text.resize(at); break;
      }
    }
    std::optional<Oracle> theirs;
    size_t theirByte = 0;
    bool theirOverflow = false;
    try {
      theirs = Oracle::parse(text);
    } catch (const Oracle::parse_error& e) {
      theirByte = e.byte;
    } catch (const Oracle::out_of_range&) {
      theirOverflow = true;
    }
    try {
      const Json ours = Json::parse(text);
      ASSERT_TRUE(theirs) << "taken, but the oracle refuses: " << text;
      ASSERT_EQ(ours.dump(), theirs->dump()) << text;
      ++taken;
    } catch (const eng::JsonParseError& e) {
      ASSERT_FALSE(theirs) << "refused (" << e.what() << "), but the oracle takes: " << text;
      if (theirOverflow)
        EXPECT_EQ(e.kind, eng::JsonParseError::Kind::NumberOverflow) << text;
      else
        ASSERT_EQ(e.byte, theirByte) << e.what() << " in " << text;
      ++refused;
    }
  }
  EXPECT_GT(refused, 1000);
  EXPECT_GT(taken, 300);
}

TEST(Json, FaultsNameTheirKindLineAndColumn) {
  using Kind = eng::JsonParseError::Kind;
  struct Case {
    const char* name;
    std::string text;
    eng::JsonLimits limits;
    Kind kind;
    size_t byte;
    std::string said;
  };
  const eng::JsonLimits strict{3, true};
  const std::vector<Case> cases = {
      {"empty", "", {}, Kind::Syntax, 1, "line 1, column 1"},
      {"cut short", "{\"code\": \"DAN\", \"chapters\": [", {}, Kind::Syntax, 30, "line 1, column 30"},
      {"second line", "{\n  \"code\": \"DAN\",,\n}", {}, Kind::Syntax, 19, "line 2, column 17"},
      {"garbage after", "{} 12", {}, Kind::Syntax, 5, "line 1, column 5"},
      {"raw newline in a string", "[\"a\nb\"]", {}, Kind::Syntax, 4, "line 2, column 0"},
      {"lone low surrogate", R"(["\udc00"])", {}, Kind::Syntax, 8, "surrogate"},
      {"leading zero", "01", {}, Kind::Syntax, 2, "column 2"},
      {"beyond a double", "[1e999]", {}, Kind::NumberOverflow, 6, "number overflow parsing '1e999'"},
      {"below a double's negative range", "-1e400", {}, Kind::NumberOverflow, 6, "'-1e400'"},
      {"a name twice", R"({"a": 1, "b": 2, "a": 3})", strict, Kind::DuplicateKey, 20, "\"a\""},
      {"a value inside four containers", R"({"a": [{"b": [1]}]})", strict, Kind::TooDeep, 15, "deeper than 3"},
      {"nested without end", std::string(100000, '['), {}, Kind::TooDeep, 514, "deeper than 512"},
      {"one value too many", "[[1, 2], {\"a\": 3}]", {.maxValues = 5}, Kind::TooMany, 16, "more than 5 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)Json::parse(c.text, c.limits);
      ADD_FAILURE() << "taken";
    } catch (const eng::JsonParseError& e) {
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_EQ(e.byte, c.byte);
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

TEST(Json, LimitsLetThroughWhatTheyAllow) {
  const eng::JsonLimits strict{3, true};
  // Empty containers at the fourth level hold nothing too deep; a name may
  // repeat in another object.
  const Json doc = Json::parse(R"({"a": [{"b": [], "c": {}}], "x": {"b": 1}, "b": "\ufeff"})", strict);
  EXPECT_NO_THROW((void)Json::parse("[[1, 2], {\"a\": 3}]", {.maxValues = 6})) << "as many values as allowed";
  EXPECT_EQ(doc.dump(), R"({"a":[{"b":[],"c":{}}],"x":{"b":1},"b":"﻿"})");
  // Without uniqueKeys the last value counts, at the first one's place.
  EXPECT_EQ(Json::parse(R"({"a": 1, "b": 2, "a": 3})").dump(), R"({"a":3,"b":2})");
  // A byte order mark before the value is skipped.
  EXPECT_EQ(Json::parse("\xEF\xBB\xBF[1]").dump(), "[1]");
}

TEST(Json, NumbersKeepTheirKindsAndCompareByValue) {
  struct Case {
    const char* text;
    bool isUnsigned, isInteger, isFloat;
    const char* written;
  };
  const Case cases[] = {
      {"18446744073709551615", true, true, false, "18446744073709551615"},
      {"18446744073709551616", false, false, true, "1.8446744073709552e+19"},
      {"-9223372036854775808", false, true, false, "-9223372036854775808"},
      {"-9223372036854775809", false, false, true, "-9.223372036854776e+18"},
      {"-0", false, true, false, "0"},
      {"-0.0", false, false, true, "-0.0"},
      {"1E2", false, false, true, "100.0"},
      {"1e-400", false, false, true, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json v = Json::parse(c.text);
    EXPECT_EQ(v.is_number_unsigned(), c.isUnsigned);
    EXPECT_EQ(v.is_number_integer(), c.isInteger);
    EXPECT_EQ(v.is_number_float(), c.isFloat);
    EXPECT_EQ(v.dump(), c.written);
  }
  EXPECT_TRUE(Json::parse("3") == Json(3));
  EXPECT_TRUE(Json::parse("3") == Json(3.0));
  EXPECT_FALSE(Json(-1) == Json(static_cast<uint64_t>(-1)));
  EXPECT_FALSE(Json("3") == Json(3));
  EXPECT_FALSE(Json::parse(R"({"a":1,"b":2})") == Json::parse(R"({"b":2,"a":1})")) << "members are in order";
}

TEST(Json, ValuesRefuseTheWrongType) {
  const Json doc = Json::parse(R"({"n": 2.9, "s": "x", "b": true, "l": [1]})");
  EXPECT_EQ(doc["n"].get<int>(), 2);
  EXPECT_EQ(doc["b"].get<int>(), 1) << "a boolean converts to a number";
  EXPECT_EQ(doc.value("missing", 7), 7);
  EXPECT_EQ(doc.value("s", "y"), "x");
  EXPECT_THROW((void)doc["s"].get<int>(), eng::JsonTypeError);
  EXPECT_THROW((void)doc["n"].get<std::string>(), eng::JsonTypeError);
  EXPECT_THROW((void)doc["n"].get<bool>(), eng::JsonTypeError);
  EXPECT_THROW((void)doc["missing"], eng::JsonTypeError);
  EXPECT_THROW((void)doc["l"][1], eng::JsonTypeError);
  EXPECT_THROW((void)doc["l"].items(), eng::JsonTypeError);
  EXPECT_THROW((void)doc["s"].begin(), eng::JsonTypeError);
  EXPECT_THROW((void)doc["s"].value("k", 1), eng::JsonTypeError);
  try {
    (void)doc["s"].get<int>();
  } catch (const eng::JsonTypeError& e) {
    EXPECT_STREQ(e.what(), "type must be number, but is string");
  }
  // Pairs of a name and a value make an object, anything else an array.
  EXPECT_EQ(Json({{"a", 1}, {"b", {1, 2}}}).dump(), R"({"a":1,"b":[1,2]})");
  EXPECT_EQ(Json({{"a", 1}, {2, 1}}).dump(), R"([["a",1],[2,1]])");
}

// Every double written reads back as itself, in the fewest digits that do
// (those of std::to_chars, but for a shortest text lying exactly halfway to
// a neighbour, which is not taken), never longer than nlohmann's text.
TEST(JsonNumber, DoublesRoundTripInTheFewestDigits) {
  std::mt19937_64 rng(7);
  int longerThanShortest = 0, differentFromOracle = 0, tried = 0;
  for (int i = 0; i < 30000; ++i) {
    double d = std::bit_cast<double>(rng());
    if (i % 4 == 1) d = static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(rng())));
    if (!std::isfinite(d)) continue;
    ++tried;
    const std::string text = eng::json_number::text(d);
    double back = 0;
    ASSERT_TRUE(eng::json_number::parse(text, back)) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(d)) << text;
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
    const std::string mantissa(buf, std::find(buf, end, 'e'));
    const auto significant = [](std::string s) {
      std::erase_if(s, [](char c) { return c < '0' || c > '9'; });
      s.erase(0, s.find_first_not_of('0'));
      s.erase(s.find_last_not_of('0') + 1);
      return s.size();
    };
    const size_t digits = significant(text.substr(0, text.find('e')));
    const size_t shortest = significant(mantissa);
    ASSERT_GE(digits, shortest) << text << " against " << buf;
    longerThanShortest += digits > shortest;
    const std::string theirs = Oracle(d).dump();
    ASSERT_LE(text.size(), theirs.size()) << text << " against nlohmann's " << theirs;
    differentFromOracle += text != theirs;
  }
  EXPECT_LT(longerThanShortest, tried / 200);
  // nlohmann's Grisu2 misses the shortest or nearest now and then (about
  // one double in a thousand); otherwise both write the same.
  EXPECT_LT(differentFromOracle, tried / 200);
}

TEST(JsonNumber, DecimalTextsReadAsTheNearestDouble) {
  std::mt19937 rng(11);
  const auto digitsOf = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  std::vector<std::string> texts = {
      "2.2250738585072011e-308", "2.2250738585072012e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
      "9007199254740993", "9007199254740992.000001", "0.1", "123456789012345678901234567890",
      "1" + std::string(400, '0') + "e-400", "0." + std::string(340, '0') + "1",
      // Halfway between 1 and the next double, then a hair above it far down.
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203125" + std::string(900, '0') + "1"};
  for (int i = 0; i < 20000; ++i) {
    const int kind = static_cast<int>(rng() % 3);
    std::string t = digitsOf(1 + static_cast<int>(rng() % (kind == 0 ? 15 : kind == 1 ? 25 : 60)));
    if (rng() % 2) t.insert(1 + rng() % t.size() - (t.size() > 1 ? 1 : 0), ".");
    if (t.back() == '.') t += "5";
    t += "e" + std::to_string(static_cast<int>(rng() % 700) - 350);
    texts.push_back((rng() % 2 ? "-" : "") + t);
  }
  for (const std::string& t : texts) {
    double ref = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), ref);
    double ours = 0;
    const bool ok = eng::json_number::parse(t, ours);
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the range is refused; below it is zero.
      if (ok) {
        EXPECT_EQ(ours, 0.0) << t;
      }
      continue;
    }
    ASSERT_TRUE(ok) << t;
    ASSERT_EQ(std::bit_cast<uint64_t>(ours), std::bit_cast<uint64_t>(ref)) << t;
  }
  double out = 0;
  EXPECT_FALSE(eng::json_number::parse("1.7976931348623159e308", out)) << "rounds to infinity";
  EXPECT_FALSE(eng::json_number::parse("-1" + std::string(400, '0'), out));
}

}  // namespace
