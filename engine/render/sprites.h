#pragma once
// Draws the typed sprite shapes of the design (engine/core/sprite_shape.h)
// in code: every shape is anti-aliased and tinted by the drawing colour.
#include <map>
#include <string_view>
#include <tuple>

#include "engine/core/sprite_shape.h"
#include "engine/render/cache_age.h"
#include "engine/render/raster.h"

namespace eng::render {

class SpritePainter {
 public:
  // rect in device pixels; scale = device pixels per canvas unit.
  void draw(Raster& raster, const SpriteShape& shape, const FRect& rect, float scale, Rgba tint);
  // The pixels draw() can touch for the shape (null: a plain rectangle),
  // its soft edges and shadow included; a bound, never less.
  static IRect extent(const SpriteShape* shape, const FRect& rect, float scale);
  // Ends a draw: drops icon masks no recent draw used (cache_age.h).
  void endFrame();
  size_t cachedMasks() const { return masks_.size(); }
  size_t cachedShadows() const { return shadows_.size(); }
  size_t cachedFaces() const { return faces_.size(); }

 private:
  // A card's soft shadow, rasterised once per place within a pixel, size,
  // softness and opacity: a redraw of the card (held, hovered, recoloured,
  // damaged by its neighbour, scrolled by whole rows) lays the same
  // opacities again. At first only the part a draw's clip needs is made (a
  // card at a new fraction of a pixel, drawn in a band, costs the band);
  // wanted again beyond it, the whole.
  struct CachedShadow {
    Raster::Opacities opacities;
    IRect within;  // the part made, where the shadow is made (next to the origin)
    CacheUse use;
  };
  using ShadowKey = std::tuple<float, float, float, float, float, float, uint8_t>;
  // covered: what the card's opaque face paints over it next, left alone.
  void drawShadow(Raster& raster, const FRect& r, const RoundRectStyle& style, Rgba c, const IRect (&covered)[2]);
  std::map<ShadowKey, CachedShadow> shadows_;

  // A card's opaque or translucent face with rounded or soft edges, kept
  // the same way once it is drawn at the same place within a pixel, size,
  // corner, softness and opacity a second time (a face that changes every
  // frame, growing or sliding, is drawn as it comes): its edges are laid
  // from the opacities and its inside filled, instead of working out every
  // corner pixel's distance again.
  struct CachedFace {
    Raster::Opacities opacities;
    bool made = false;
    CacheUse use;
  };
  void drawFace(Raster& raster, const FRect& r, const RoundRectStyle& style, Rgba c);
  std::map<ShadowKey, CachedFace> faces_;

  struct Cached {
    Mask mask;
    CacheUse use;
  };
  // icon, size in 1/4 px, weight in 1/100
  using Key = std::tuple<Icon, int, int>;
  const Mask& iconMask(Icon icon, int size4, int weight100);
  std::map<Key, Cached> masks_;
  uint32_t draws_ = 0;
};

// The largest icon drawn, in pixels: beyond it an icon is left out.
inline constexpr float kMaxIconPx = 4096;

// The pixels an opaque rounded face (rect in device pixels, its corner
// radius and soft edge in pixels) surely paints whole, as two rectangles
// (empty when none): what lies under them is painted over.
void faceInterior(const FRect& rect, float radius, float feather, IRect (&out)[2]);

// Rasterises an icon into a square mask of about `sizePx` pixels (exposed for
// tests); an unknown name, or a size beyond 1..kMaxIconPx, gives an empty mask.
Mask rasterizeIcon(Icon icon, float sizePx, float weight);
Mask rasterizeIcon(std::string_view name, float sizePx, float weight);

}  // namespace eng::render
