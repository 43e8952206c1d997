#include "engine/core/types.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
uint8_t toByte(float f) {
  // Round to the nearest byte: a fraction built as n / 255 must come back as n.
  float v = std::clamp(f, 0.0f, 1.0f) * 255.0f;
  return static_cast<uint8_t>(std::lround(v));
}
}  // namespace

Color Color::fromFloats(float r, float g, float b, float a) {
  return Color{toByte(r), toByte(g), toByte(b), toByte(a)};
}

void abortStep(const std::string& what) { throw StepAbort(what); }

}  // namespace eng
