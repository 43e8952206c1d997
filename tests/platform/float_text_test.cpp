// The float formatter against the standard library's to_chars, which the
// native builds have: the same bytes for edge cases, every power of two (where
// the rounding interval is lopsided) and a broad random sample of bit patterns.
#include "engine/platform/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The text ends at r.ptr, since to_chars writes no terminating zero. The 128 bytes cover the
// longest fixed form of a float: a sign with 39 digits for the largest values, or some 50
// characters for the smallest ones.
std::string stdText(float f, std::chars_format fmt) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, f, fmt);
  return std::string(buf, r.ptr);
}

// With no format given, to_chars takes the shorter of the fixed and scientific forms, and fixed on
// a tie: 1e10F becomes 1e+10 (5 characters against 11), while 123456792 stays as it is (9 against
// 14).
std::string stdText(float f) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

// The reference for floatAsDouble goes through the shortest text rather than a cast: 0.1F gives
// the double 0.1, where widening would give 0.10000000149011612.
double stdDouble(float f) {
  const std::string s = stdText(f);
  double d = 0;
  std::from_chars(s.data(), s.data() + s.size(), d);
  return d;
}

// A failed ASSERT leaves only this helper, so the loops calling it go on to their next value. The
// failure message carries the bit pattern, which identifies the float exactly.
void expectSameAsStd(float f) {
  ASSERT_EQ(eng::floatText(f), stdText(f)) << std::bit_cast<uint32_t>(f);
  ASSERT_EQ(eng::floatFixed(f), stdText(f, std::chars_format::fixed)) << std::bit_cast<uint32_t>(f);
  if (std::isfinite(f)) {
    // Comparing bits tells -0.0 from 0.0, which == would not. NaN and the infinities are kept out
    // by the check above and compared as text only.
    ASSERT_EQ(std::bit_cast<uint64_t>(eng::floatAsDouble(f)), std::bit_cast<uint64_t>(stdDouble(f))) << stdText(f);
  }
}

TEST(FloatText, KnownValuesReadAsToday) {
  struct Case {
    float f;
    const char* text;
    const char* fixed;
    double asDouble;
  };
  // The fixed column shows that large floats are written with all digits of their exact value, not
  // as shortest digits padded with zeros: 1e20F is 100000002004087734272.
  const Case cases[] = {
      {0.1F, "0.1", "0.1", 0.1},
      {0.25F, "0.25", "0.25", 0.25},
      {1.0F, "1", "1", 1.0},
      {-0.0F, "-0", "-0", -0.0},
      {1e10F, "1e+10", "10000000000", 1e10},
      {1e20F, "1e+20", "100000002004087734272", 1e20},
      {1.5e-5F, "1.5e-05", "0.000015", 1.5e-5},
      {123456792.0F, "123456792", "123456792", 123456792.0},
      {std::numeric_limits<float>::max(), "3.4028235e+38", "340282346638528859811704183484516925440", 3.4028235e38},
      {std::numeric_limits<float>::denorm_min(), "1e-45", "0.000000000000000000000000000000000000000000001", 1e-45},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::floatText(c.f), c.text);
    EXPECT_EQ(eng::floatFixed(c.f), c.fixed);
    EXPECT_EQ(eng::floatAsDouble(c.f), c.asDouble) << c.text;
  }
  EXPECT_EQ(eng::floatText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(eng::floatText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(eng::floatText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_TRUE(std::isnan(eng::floatAsDouble(std::numeric_limits<float>::quiet_NaN())));
}

TEST(FloatText, SameBytesAsToCharsAtPowersOfTwoAndTheirNeighbours) {
  // The range runs from the smallest subnormal, 2^-149, to the largest power of two a float holds,
  // 2^127.
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0F, e);
    // For normal floats the gap below a power of two is half the gap above it, so both neighbours
    // are tried. At e = 127 the product 2 * p is infinity, which still serves as the direction for
    // nextafter; at e = -149 the lower neighbour is zero.
    for (float f : {p, std::nextafter(p, 0.0F), std::nextafter(p, 2 * p), -p}) expectSameAsStd(f);
  }
}

TEST(FloatText, SameBytesAsToCharsOverRandomBitPatterns) {
  // The seed is fixed, so each run tries the same patterns. One draw gives 32 bits, a whole float,
  // so subnormals, infinities and NaNs can come up too.
  std::mt19937 rng(20261223);
  for (int i = 0; i < 200000; ++i) expectSameAsStd(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  // Values the app writes most: scroll positions in [0, 1] and small sizes.
  for (int i = 0; i <= 20000; ++i) expectSameAsStd(static_cast<float>(i) / 20000.0F);
}

}  // namespace
