#pragma once
// The WCAG contrast ratio of two colours, and a colour drawn over another.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/types.h"

namespace testsupport {

inline double channel(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double luminance(eng::Color c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

inline double contrast(eng::Color a, eng::Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn on an opaque `under`.
inline eng::Color over(eng::Color top, eng::Color under) {
  auto mix = [&](uint8_t t, uint8_t u) {
    return static_cast<uint8_t>(std::lround((t * top.a + u * (255 - top.a)) / 255.0));
  };
  return eng::Color{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

}  // namespace testsupport
