#pragma once
// A small software rasteriser over a Framebuffer, in device pixels (y down):
// anti-aliased rectangles and rounded rectangles, coverage masks (glyphs and
// sprites) and source-over blending, all clipped to a clip rectangle.
//
// Blending assumes an opaque destination, which every frame is (it starts
// with an opaque clear), so straight alpha needs no division.
#include <cstdint>
#include <vector>

#include "engine/render/framebuffer.h"

namespace eng::render {

class DrawTrace;

struct IRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  IRect intersect(const IRect& o) const;
  friend bool operator==(const IRect&, const IRect&) = default;
};

struct FRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  // The pixels it touches.
  IRect bounds() const;
  // The pixels whose centres it holds (used for clip rectangles).
  IRect rounded() const;
};

// An 8-bit coverage image, row-major, pitch = width.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
  bool empty() const { return width == 0 || height == 0; }
};

struct RoundRectStyle {
  float radius = 0;   // corner radius, px
  float feather = 1;  // width of the soft edge, px (1 = plain anti-aliasing)
  float stroke = 0;   // > 0: only an outline this wide, inside the edge
};

class Raster {
 public:
  explicit Raster(Framebuffer& fb);
  Framebuffer& target() { return fb_; }

  // Clears the clip to c before the first drawing, unless that drawing
  // covers the whole clip opaquely anyway (a page's background), which
  // saves a pass. Row by row as the drawing reaches them: a plain fill over
  // the whole width of rows not reached yet only changes their colour, so
  // a translucent bar over a backdrop writes its pixels once.
  void deferClear(Rgba c);
  void finish() { settleClear(); }  // runs a clear that is still pending
  void setClip(const IRect& clip);  // intersected with the framebuffer
  const IRect& clip() const { return clip_; }
  // The rows the drawing pass covers, band after band (the clip's rows are
  // one band's): what is made once for all of them, a shadow, is made for
  // these rows.
  void setPassRows(int y0, int y1) {
    passY0_ = y0;
    passY1_ = y1;
  }
  // The clip's columns over the pass's rows (within the clip's when no pass was set).
  IRect passClip() const;

  void fillRect(const FRect& r, Rgba c) { fillRoundRect(r, RoundRectStyle{}, c); }
  void fillRoundRect(const FRect& r, const RoundRectStyle& style, Rgba c);

  // A soft rounded rectangle (feather > 1, no outline) as opacities: what
  // fillRoundRect(r, style, c) gives each pixel of `area` (row-major, the
  // whole of it, unclipped, or only its part within `within`) for a colour
  // of alpha `alpha`; empty when it draws nothing. Laid with blendOpacities,
  // it is the same pixels: each pixel's opacity is its own, whatever part
  // is made.
  struct Opacities {
    IRect area;
    std::vector<uint8_t> alpha;
    FRect rect;            // as snapped, for the trace
    RoundRectStyle style;  // as clamped, for the trace
  };
  static Opacities softRoundRect(const FRect& r, const RoundRectStyle& style, uint8_t alpha,
                                 const IRect* within = nullptr);
  // The same before any alpha: each pixel's coverage, which a colour's
  // alpha multiplies (and rounds) as fillRoundRect does, so one is kept
  // for every opacity of a fade. For a rounded rectangle or a soft edge
  // (radius of half a pixel or more, or feather > 1), no outline.
  struct Coverages {
    IRect area;
    std::vector<float> coverage;
    FRect rect;            // as snapped, for the trace
    RoundRectStyle style;  // as clamped, for the trace
  };
  static Coverages roundRectCoverage(const FRect& r, const RoundRectStyle& style, const IRect* within = nullptr);
  // fillRoundRect(r, style, c) to the byte, from roundRectCoverage(r, style).
  void blendCoverages(const Coverages& k, Rgba c);
  // The same, leaving alone the pixels of `covered` (up to two rectangles
  // that what is drawn next paints opaquely anyway), or with `Covered::Fill`
  // painting them with the opaque colour c (its opacities there are full);
  // laid dx, dy whole pixels away from where they were made.
  enum class Covered { Skip, Fill };
  void blendOpacities(const Opacities& o, Rgba c, const IRect (&covered)[2] = kNothingCovered, int dx = 0, int dy = 0,
                      Covered what = Covered::Skip);
  static constexpr IRect kNothingCovered[2] = {};
  // Blends c through a coverage mask whose top-left pixel lands at (x, y).
  void blitMask(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c);
  void blitMask(const Mask& m, int x, int y, Rgba c) {
    blitMask(m.coverage.data(), m.width, m.height, m.width, x, y, c);
  }
  // The same for a glyph of a text line (the line was traced as a whole).
  void blitGlyph(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c);
  void blitGlyph(const Mask& m, int x, int y, Rgba c) {
    blitGlyph(m.coverage.data(), m.width, m.height, m.width, x, y, c);
  }

  // Reports every operation to `trace` (none when null).
  void setTrace(DrawTrace* trace) { trace_ = trace; }
  DrawTrace* trace() const { return trace_; }

 private:
  void fillBox(const FRect& r, Rgba c);
  // Where a rounded rectangle's pixels are worked out from: its centre and
  // half sizes, measured from the whole pixel (x, y) at its top left, and
  // the pixels it touches with a soft edge `feather` wide.
  struct Local {
    int x = 0, y = 0;
    float cx = 0, cy = 0, hx = 0, hy = 0;
    IRect area;
  };
  static Local localOf(const FRect& rect, float feather);
  void blit(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c, bool traced);
  // Runs a deferred clear unless `covers` (an opaque cover of the frame).
  void settleClear(bool covers = false);
  // Writes the pending clear's rows in [y0, y1) that are still one flat
  // colour (every pending row when a trace is told, which sees one clear).
  void settleRows(int y0, int y1);
  Framebuffer& fb_;
  IRect clip_;
  int passY0_ = 0, passY1_ = 0;
  bool clearPending_ = false;
  Rgba clearColor_;
  IRect clearArea_;
  // The pending clear's rows not written yet, each one flat colour across
  // the clear's columns: the clear's, or what was laid over the whole width
  // of the row since (a backdrop, a translucent bar over it).
  std::vector<uint32_t> rowColor_;
  std::vector<uint8_t> rowPending_;
  DrawTrace* trace_ = nullptr;
  // Per-column terms of the rounded rectangle being filled (reused).
  struct Column {
    float qx = 0, dx = 0;
    uint8_t alpha = 0;
  };
  std::vector<Column> columns_;
  std::vector<uint8_t> scratch_;  // one row's opacities
};

// round(v / 255) for v in 0..65535.
inline uint32_t div255(uint32_t v) { return ((v + 128) * 257) >> 16; }

inline uint32_t packRgba(Rgba c) {
  return uint32_t{c.r} | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16) | (uint32_t{c.a} << 24);
}

// Source-over of colour c at opacity alpha (0..255, colour alpha included)
// onto one pixel. Two channels at a time (red and blue, green and alpha) in
// 16-bit lanes; each lane rounds exactly like div255.
inline void blendPixel(uint32_t& px, Rgba c, uint32_t alpha) {
  if (alpha == 0) return;
  if (alpha >= 255) {
    px = packRgba(Rgba{c.r, c.g, c.b, 255});
    return;
  }
  const uint32_t inv = 255 - alpha;
  const uint32_t srcRB = uint32_t{c.r} | (uint32_t{c.b} << 16);
  const uint32_t srcGA = uint32_t{c.g} | (255u << 16);
  uint32_t rb = (px & 0x00FF00FFu) * inv + srcRB * alpha + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ga = ((px >> 8) & 0x00FF00FFu) * inv + srcGA * alpha + 0x00800080u;
  ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  px = rb | (ga << 8);
}

// Sets n pixels to one colour (wide stores; a whole frame's rows in one go
// when they lie end to end).
void fillPixels(uint32_t* px, size_t n, uint32_t value);

// blendPixel over a run of pixels at one opacity: exactly blendPixel's
// result for every pixel, several pixels at a time where the CPU allows.
void blendSpan(uint32_t* px, int n, Rgba c, uint32_t alpha);

// blendPixel over a run of pixels with an opacity each (0..255, the
// colour's alpha included); exactly blendPixel's result for every pixel.
void blendCoverage(uint32_t* px, const uint8_t* alpha, int n, Rgba c);

// Rounds a non-negative coverage product to the nearest whole number.
inline uint32_t roundAlpha(float v) { return static_cast<uint32_t>(v + 0.5f); }

}  // namespace eng::render
