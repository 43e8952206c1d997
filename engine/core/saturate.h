#pragma once
// Float to integer steps that cannot overflow. A cast of a float outside the
// int range is undefined, and designs, stored sizes and the products of
// scales can hold any value, infinities and NaN included.
#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

// v truncated toward zero, as a cast truncates; NaN gives 0 (or the nearer
// end when 0 is outside [lo, hi]), anything beyond [lo, hi] the nearer end.
inline int saturatingInt(double v, int lo = INT_MIN, int hi = INT_MAX) {
  if (std::isnan(v)) return std::clamp(0, lo, hi);
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Pixel coordinates stop far inside the int range, so that a coordinate plus
// a glyph's offset, a mask's size or a shadow's offset still fits an int.
// Nothing that far out is ever on a frame.
inline constexpr int kPixelLimit = 1 << 29;

inline int pixelCoord(double v) { return saturatingInt(v, -kPixelLimit, kPixelLimit); }
// The nearest pixel, halves away from zero as lround rounds.
inline int roundedPixel(double v) { return pixelCoord(std::round(v)); }

}  // namespace eng
