#pragma once
// Small value types shared by the whole engine.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace eng {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// A rectangle in canvas units, origin bottom left, y up.
struct WorldRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Colour as bytes. Scripts that think in fractions use fromFloats; a
// fraction n / 255 comes back as the byte n.
struct Color {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  friend bool operator==(const Color&, const Color&) = default;

  static Color fromFloats(float r, float g, float b, float a);
};

// Thrown by a lookup that a step cannot go on without (a missing object or
// component). The engine catches it around each step: the step ends there,
// what it did before stays done, and the next tick starts afresh.
class StepAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void abortStep(const std::string& what);

}  // namespace eng
