/*
 * Chooses a canvas within fixed proportions for a screen, scales it to fit both ways and centres
 * the resulting frame; pointer positions are mapped back through the same scale and corner.
 */
#include "hosts/session/shape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/renderer.h"
#include "engine/text/number.h"

namespace host {

Shape shapeFor(int width, int height, bool wide) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Shape s;
  // A 1080 x 2400 screen gives 800 * 2400 / 1080, rounded to 1778, which is within the limits.
  const double tall = std::round(static_cast<double>(kCanvasWidth) * height / width);
  s.canvas = {kCanvasWidth, static_cast<float>(std::clamp(tall, double{kMinCanvasHeight}, double{kMaxCanvasHeight}))};
  if (wide && width > height) {
    const double across = std::round(static_cast<double>(kMinCanvasHeight) * width / height);
    s.canvas = {static_cast<float>(std::clamp(across, double{kCanvasWidth}, double{kMaxWideCanvasWidth})),
                kMinCanvasHeight};
  }
  // The tighter side decides: 1920 x 1080 without `wide` has canvas 800 x 1280 and scale min(2.4,
  // 0.84375) = 0.84375.
  s.scale = std::max(0.05f, std::min(static_cast<float>(width) / s.canvas.x, static_cast<float>(height) / s.canvas.y));
  auto [w, h] = eng::render::Renderer::frameSize(s.canvas, s.scale);
  s.width = w;
  s.height = h;
  s.x = (width - w) / 2;
  s.y = (height - h) / 2;
  return s;
}

eng::Vec2 toCanvas(const Shape& s, float x, float y) {
  // A point on the bars comes out beyond the canvas's edges, not clamped to them.
  return {(x - static_cast<float>(s.x)) / s.scale, s.canvas.y - (y - static_cast<float>(s.y)) / s.scale};
}

bool parseCanvas(const char* text, eng::Vec2& out) {
  const std::string t = text ? text : "";
  const size_t by = t.find('x');
  if (by == std::string::npos) return false;
  const auto w = eng::parseInt32(t.substr(0, by));
  const auto h = eng::parseInt32(t.substr(by + 1));
  if (!w || !h || *w != kCanvasWidth || *h < kMinCanvasHeight || *h > kMaxCanvasHeight) return false;
  out = {static_cast<float>(*w), static_cast<float>(*h)};
  return true;
}

}  // namespace host
