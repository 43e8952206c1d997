#pragma once
// Draws text labels: the same wrapped lines the engine's layout pass measured
// (same face, size and width), glyphs rasterised at the device pixel size,
// and the font material's outline and shadow.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/design.h"
#include "engine/render/raster.h"
#include "engine/text/fonts.h"

namespace eng::render {

// Canvas (y up) to device pixels (y down).
struct View {
  float scale = 1;    // device pixels per canvas unit
  float canvasH = 0;  // canvas height in canvas units
  float dx(float x) const { return x * scale; }
  float dy(float y) const { return (canvasH - y) * scale; }
};

struct Label {
  std::string_view text;
  text::FaceId face;
  float size = 0;         // font size, canvas units (before the object's scale)
  float wrapWidth = 0;    // the rect's own width, canvas units (before scale)
  float lineSpacing = 1;  // multiplies the distance between lines
  Align align = Align::UpperLeft;
  bool truncate = false;                 // drop the lines that do not fit the rect's height
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // world rect, canvas units
  float scaleX = 1, scaleY = 1;          // world scale of the object
  Rgba color;
  const FontMaterial* material = nullptr;
  // The lines the layout pass already wrapped for this face, size and width;
  // null: the painter wraps (and caches) them itself.
  const text::Layout* wrapped = nullptr;
  size_t caretAt = SIZE_MAX;                      // byte offset of the caret; past the end: after the last character
  const std::vector<TextRange>* marks = nullptr;  // drawn on a highlight, under the glyphs
  Rgba markColor;
};

// Where a caret goes: before the label's byte caretAt (after its last
// character when caretAt is past the end).
struct CaretSpot {
  float x = 0, yTop = 0, yBottom = 0;  // canvas units
};

class TextPainter {
 public:
  // Draws the label; returns the caret spot at label.caretAt.
  // `key` identifies the component for the layout cache.
  CaretSpot draw(Raster& raster, text::Fonts& fonts, const View& view, const Label& label, const void* key);

  // The layout for a label, cached per component (the text is compared, so a
  // recycled component address cannot return a stale layout).
  const text::Layout& layout(text::Fonts& fonts, const Label& label, const void* key);

  // Drops everything when the fonts object is not the previous frame's
  // (face ids belong to one Fonts).
  void beginFrame(const text::Fonts* fonts);
  // Forgets cached entries not used since the previous call.
  void endFrame();
  int glyphsDrawn() const { return glyphs_; }
  void resetCounters() { glyphs_ = 0; }

 private:
  struct CachedLayout {
    std::string text;
    uint16_t face = 0;
    float size = 0;
    float width = 0;
    text::Layout layout;
    bool valid = false;
    bool used = true;
  };
  // An outline: the glyph's coverage grown by a radius.
  using OutlineKey = std::tuple<uint16_t, uint32_t, uint32_t, int>;  // face, size64, codepoint, radius*16
  struct Outline {
    Mask mask;
    int xoff = 0, yoff = 0;
    bool used = true;
  };
  const Outline& outline(text::Fonts& fonts, text::FaceId face, float pixelSize, uint32_t cp, float radius);

  std::unordered_map<const void*, CachedLayout> layouts_;
  std::map<OutlineKey, Outline> outlines_;
  const text::Fonts* fonts_ = nullptr;
  int glyphs_ = 0;
};

// a * b / 255 per channel.
Rgba multiply(Rgba a, Rgba b);

}  // namespace eng::render
