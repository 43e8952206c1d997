#pragma once
// The project's sprites, drawn in code: each SpriteAsset names a shape and
// its parameters (lengths in canvas units). Shapes:
//   "rect"                      the plain rectangle
//   "rounded"  radius, stroke   rounded rectangle (outline only with stroke)
//   "pill"     stroke           rounded rectangle with half-height corners
//              both also take "shadow": {"color", "offset", "blur"} (a soft
//              copy under the shape) and "border" + "borderColor"
//   "circle"   stroke           the largest circle centred in the rect
//   "ring"     width            circle outline (default width 12% of the size)
//   "shadow"   radius, feather  soft rounded rectangle, for drop shadows
//   "icon:<name>" scale, weight  a vector icon in the centred square of
//              min(w, h) * scale; weight scales its line width
// Every shape is anti-aliased and tinted by the drawing colour.
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/design.h"
#include "engine/render/raster.h"

namespace eng::render {

bool isKnownShape(std::string_view shape);
// The icon names, for tests and design tools.
const std::vector<std::string>& iconNames();

class SpritePainter {
 public:
  // rect in device pixels; scale = device pixels per canvas unit.
  void draw(Raster& raster, const SpriteAsset& sprite, const FRect& rect, float scale, Rgba tint);
  // Drops cached icon masks not used since the previous call.
  void endFrame();
  size_t cachedMasks() const { return masks_.size(); }

 private:
  struct Cached {
    Mask mask;
    bool used = true;
  };
  // icon name, size in 1/4 px, weight in 1/100
  using Key = std::tuple<std::string, int, int>;
  const Mask& iconMask(const std::string& name, int size4, int weight100);
  std::map<Key, Cached> masks_;
};

// Rasterises an icon into a square mask of about `sizePx` pixels (exposed for
// tests); an unknown name gives an empty mask.
Mask rasterizeIcon(std::string_view name, float sizePx, float weight);

}  // namespace eng::render
