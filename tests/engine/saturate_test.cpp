/*
 * Checks the conversions from floating point to int that stop at the ends of a range, where a
 * plain cast of such a value would be undefined. One table sends each value through both the full
 * int range and the narrower pixel range; calls with bounds of their own and the rounding form
 * follow.
 */
#include "engine/core/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Saturate, FloatsBeyondTheRangeStopAtItsEnds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int asInt, asPixel;
  } cases[] = {
      {std::nan(""), 0, 0},
      {kInf, INT_MAX, eng::kPixelLimit},
      {-kInf, INT_MIN, -eng::kPixelLimit},
      {1e10, INT_MAX, eng::kPixelLimit},
      {-1e10, INT_MIN, -eng::kPixelLimit},
      {2147483648.0, INT_MAX, eng::kPixelLimit},  // 2^31: the first float past the range
      {2147483647.0, INT_MAX, eng::kPixelLimit},
      {-2147483649.0, INT_MIN, -eng::kPixelLimit},  // -2^31 - 1
      {-2147483648.0, INT_MIN, -eng::kPixelLimit},
      {static_cast<double>(std::numeric_limits<float>::max()), INT_MAX, eng::kPixelLimit},
      {2.75, 2, 2},  // in range: truncated, as a cast truncates
      {-2.75, -2, -2},
      {-0.0, 0, 0},
      {536870913.0, 536870913, eng::kPixelLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::saturatingInt(c.v), c.asInt) << c.v;
    EXPECT_EQ(eng::pixelCoord(c.v), c.asPixel) << c.v;
  }
  // NaN gives 0 in the table, but 0 lies outside 1..9, so here the lower bound is the answer.
  EXPECT_EQ(eng::saturatingInt(std::nan(""), 1, 9), 1) << "NaN lands inside the range asked for";
  EXPECT_EQ(eng::saturatingInt(-5, 1, 9), 1);
  EXPECT_EQ(eng::roundedPixel(-2.5), -3) << "halves away from zero, as lround";
  EXPECT_EQ(eng::roundedPixel(2.5), 3);
  EXPECT_EQ(eng::roundedPixel(-kInf), -eng::kPixelLimit);
}

}  // namespace
