#pragma once
// Draws text labels: the same wrapped lines the engine's layout pass measured
// (same face, size and width), glyphs rasterised at the device pixel size,
// and the font material's outline and shadow.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/design.h"
#include "engine/render/cache_age.h"
#include "engine/render/raster.h"
#include "engine/text/fonts.h"

namespace eng::render {

// Canvas (y up) to device pixels (y down).
//
// Within a scroll view's content, y is measured from the content's top edge
// (so from its objects' own positions, which scrolling leaves alone) and
// the content's top sits at device row `top`, which moves by whole rows as
// it scrolls. Offsets lie on a 1/256 pixel grid and `top` on the same grid:
// their sums are exact, so a scroll by whole rows gives every edge within
// the content the same fraction of a pixel, to the bit, and its soft edges
// the same coverage. World coordinates far down a long text would not: the
// content's place in them changes the rounding of every sum.
struct View {
  float scale = 1;    // device pixels per canvas unit
  float canvasH = 0;  // canvas height in canvas units
  bool inContent = false;
  float top = 0;  // inContent: the device row of the content's top edge
  float dx(float x) const { return x * scale; }
  float dy(float y) const {
    if (inContent) return top + std::round(-y * scale * 256.0f) * (1.0f / 256.0f);
    return (canvasH - y) * scale;
  }
  friend bool operator==(const View&, const View&) = default;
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

  // The device pixels within `clip` that draw() can touch for the label
  // (glyphs with their outline and shadow, marks), and the caret's bar
  // `caretWidth` pixels wide past its spot when it is > 0. A bound, never
  // less than what is drawn; empty when nothing is.
  IRect extent(text::Fonts& fonts, const View& view, const Label& label, const void* key, const IRect& clip,
               float caretWidth);

  // Whether draw() of `now` in `nowView` gives the pixels draw() of `was`
  // in `wasView` gave, moved down by `rows` whole pixels: the same label at
  // another height, every line's baseline row and every mark's edges
  // exactly that far below.
  bool movesBy(text::Fonts& fonts, const View& wasView, const Label& was, const View& nowView, const Label& now,
               const void* key, int rows);

  // The layout for a label, cached per component (the text is compared, so a
  // recycled component address cannot return a stale layout).
  const text::Layout& layout(text::Fonts& fonts, const Label& label, const void* key);

  // Drops everything when the fonts object is not the previous frame's
  // (face ids belong to one Fonts).
  void beginFrame(const text::Fonts* fonts);
  // Ends a draw: forgets the entries no recent draw used (cache_age.h).
  void endFrame();
  int glyphsDrawn() const { return glyphs_; }
  // Bytes of text walked to place the found-word marks since the counters
  // were reset: only lines that reach the clip are, each walked once.
  size_t markBytesMeasured() const { return markBytes_; }
  void resetCounters() {
    glyphs_ = 0;
    markBytes_ = 0;
  }

 private:
  // Where a label's lines go (canvas units): the lines that are drawn, the
  // first baseline and the distance between baselines.
  struct Block {
    const text::Layout* lay = nullptr;
    size_t count = 0;
    float lineH = 0, pitch = 0, top = 0, blockH = 0, firstBaseline = 0;
    int horizontal = 0;  // 0 left, 1 centre, 2 right
    float lineX(const Label& label, float width) const;
    float baseline(size_t i) const { return firstBaseline - static_cast<float>(i) * pitch; }
  };
  // The colours and pixel offsets of one label's passes.
  struct Ink {
    Rgba face, outline, shadow;
    float pixelSize = 0, outlinePx = 0;
    bool hasOutline = false, hasShadow = false;
    int shadowDx = 0, shadowDy = 0, sizePx = 0;
    bool shown = false;  // the label's colour is not clear and its glyphs are a pixel or more
    bool visible() const { return shown; }
    // How far past a line's baseline band (2 em above, 1 below) its ink reaches.
    int reach() const;
  };
  enum class Pass { Shadow, Stroke, Face };

  Block place(text::Fonts& fonts, const Label& label, const void* key);
  static Ink inkOf(const Label& label, const View& view);
  static CaretSpot caretSpot(const text::Fonts& fonts, const Label& label, const Block& b);
  // The lines [first, last) whose ink can reach rows [y0, y1) of the frame.
  static std::pair<size_t, size_t> linesIn(const Block& b, const Ink& ink, const View& view, int y0, int y1);
  void drawMarks(Raster& raster, const text::Fonts& fonts, const View& view, const Label& label, const Block& b,
                 std::pair<size_t, size_t> lines);
  void drawPass(Raster& raster, text::Fonts& fonts, const View& view, const Label& label, const Block& b,
                const Ink& ink, Pass pass, std::pair<size_t, size_t> lines);

  struct CachedLayout {
    std::string text;
    uint16_t face = 0;
    float size = 0;
    float width = 0;
    text::Layout layout;
    bool valid = false;
    CacheUse use;
  };
  // An outline: the glyph's coverage grown by a radius.
  using OutlineKey = std::tuple<uint16_t, uint32_t, uint32_t, int>;  // face, size64, codepoint, radius*16
  struct Outline {
    Mask mask;
    int xoff = 0, yoff = 0;
    CacheUse use;
  };
  const Outline& outline(text::Fonts& fonts, text::FaceId face, float pixelSize, uint32_t cp, float radius);

  std::unordered_map<const void*, CachedLayout> layouts_;
  std::map<OutlineKey, Outline> outlines_;
  const text::Fonts* fonts_ = nullptr;
  uint32_t draws_ = 0;
  int glyphs_ = 0;
  size_t markBytes_ = 0;
  std::vector<size_t> markEnds_;  // reused by drawMarks
  std::vector<float> markXs_;
};

// a * b / 255 per channel.
Rgba multiply(Rgba a, Rgba b);

}  // namespace eng::render
