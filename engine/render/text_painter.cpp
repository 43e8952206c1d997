/*
 * Draws labels of one or more lines into a Raster, and also tells where the caret stands, what
 * area a label may touch and whether it has only moved by whole rows. These all start from place,
 * which takes a layout from the label or the cache and positions its lines; draw and extent add
 * inkOf for pixel sizes and colours and linesIn to keep to lines near the clip. Label coordinates
 * have y up, and View maps them to rows going down. beginFrame empties the caches when the fonts
 * change and endFrame ages them, so drawing belongs between the two.
 */
#include "engine/render/text_painter.h"

#include "engine/core/saturate.h"
#include "engine/render/trace.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace eng::render {

Rgba multiply(Rgba a, Rgba b) {
  return Rgba{static_cast<uint8_t>(div255(uint32_t{a.r} * b.r)), static_cast<uint8_t>(div255(uint32_t{a.g} * b.g)),
              static_cast<uint8_t>(div255(uint32_t{a.b} * b.b)), static_cast<uint8_t>(div255(uint32_t{a.a} * b.a))};
}

namespace {

Rgba withAlphaScaled(Rgba c, uint8_t alpha) {
  c.a = static_cast<uint8_t>(div255(uint32_t{c.a} * alpha));
  return c;
}

// Stamps a soft disc on each inked pixel and keeps the largest value at each place, so overlapping
// discs do not add up. r is the margin on each side and must be radius rounded up, or the disc
// would be cut off. The work grows with the inked pixels times (2r + 1) squared.
Mask dilate(const text::GlyphBitmap& g, int r, float radius) {
  Mask m;
  m.width = g.width + 2 * r;
  m.height = g.height + 2 * r;
  m.coverage.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  // Disc weights: full inside the radius, anti-aliased on its rim.
  std::vector<float> weight(static_cast<size_t>((2 * r + 1) * (2 * r + 1)));
  // With radius 1.5 and r = 2 the weight is 1 at the centre and one pixel away, 2 - 1.414 = 0.586
  // at a diagonal neighbour and 0 two pixels away.
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      weight[static_cast<size_t>((dy + r) * (2 * r + 1) + dx + r)] =
          std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
  for (int sy = 0; sy < g.height; ++sy) {
    for (int sx = 0; sx < g.width; ++sx) {
      const float c = g.coverage[static_cast<size_t>(sy * g.width + sx)];
      if (c == 0) continue;
      for (int dy = -r; dy <= r; ++dy) {
        uint8_t* row = m.coverage.data() + static_cast<size_t>(sy + r + dy) * static_cast<size_t>(m.width);
        for (int dx = -r; dx <= r; ++dx) {
          const float v = c * weight[static_cast<size_t>((dy + r) * (2 * r + 1) + dx + r)];
          uint8_t& o = row[sx + r + dx];
          o = std::max(o, static_cast<uint8_t>(v));
        }
      }
    }
  }
  return m;
}

}  // namespace

// Holds one layout per key and makes it again when face, size, wrap width or text differ from the
// last call. Alignment, scale and colour are not compared, because place and inkOf apply them
// afterwards. A later call with the same key may rewrite the returned layout.
const text::Layout& TextPainter::layout(text::Fonts& fonts, const Label& label, const void* key) {
  CachedLayout& c = layouts_[key];
  if (!c.valid || c.face != label.face.v || c.size != label.size || c.width != label.wrapWidth ||
      c.text != label.text) {
    c.text.assign(label.text);
    c.face = label.face.v;
    c.size = label.size;
    c.width = label.wrapWidth;
    fonts.layout(label.face, label.size, label.wrapWidth, label.text, c.layout);
    c.valid = true;
  }
  c.use.at = draws_;
  return c.layout;
}

// Makes a glyph's grown shape on first use. Sizes are keyed to 1/64 px and radii to 1/16 px: a
// radius of 1.3 gives 20.8, rounded to 21, and others that round to 21 share the mask. A glyph
// without ink is kept too, as an empty outline.
const TextPainter::Outline& TextPainter::outline(text::Fonts& fonts, text::FaceId face, float pixelSize, uint32_t cp,
                                                 float radius) {
  // The glyphs stop at their largest size long before these saturate.
  const auto size64 = static_cast<uint32_t>(saturatingInt(std::round(pixelSize * 64.0), 0));
  const int radius16 = saturatingInt(std::round(radius * 16.0), 0);
  OutlineKey key{face.v, size64, cp, radius16};
  auto it = outlines_.find(key);
  if (it == outlines_.end()) {
    const text::GlyphBitmap& g = fonts.glyph(face, pixelSize, cp);
    Outline o;
    if (!g.empty()) {
      const int r = static_cast<int>(std::ceil(radius));
      o.mask = dilate(g, r, radius);
      // The mask begins r pixels further left and higher than the glyph, which keeps the outline
      // centred on it.
      o.xoff = g.xoff - r;
      o.yoff = g.yoff - r;
    }
    it = outlines_.emplace(key, std::move(o)).first;
  }
  it->second.use.at = draws_;
  return it->second;
}

// width is the line's width before scaleX. In a rect from 0 to 200, a line of 80 at scale 1 starts
// at 60 when centred and at 120 when set right.
float TextPainter::Block::lineX(const Label& label, float width) const {
  if (horizontal == 1) return (label.x0 + label.x1) * 0.5f - width * label.scaleX * 0.5f;
  if (horizontal == 2) return label.x1 - width * label.scaleX;
  return label.x0;
}

// Works out the line count, pitch and first baseline that drawing, extent and caret share, so they
// agree on where each line is. The Block only points at its layout, in label.wrapped or the cache,
// and must not outlive it.
TextPainter::Block TextPainter::place(text::Fonts& fonts, const Label& label, const void* key) {
  Block b;
  b.lay = label.wrapped ? label.wrapped : &layout(fonts, label, key);
  const text::Layout& lay = *b.lay;
  const float sy = label.scaleY;
  b.lineH = lay.lineHeight * sy;
  b.pitch = b.lineH * label.lineSpacing;
  b.count = lay.lines.size();
  if (label.truncate && b.pitch > 0) {
    // The lines that fit wholly (to a hair) within the rect.
    const float fit = std::floor((label.y1 - label.y0) / b.pitch + 1e-3f);
    // This can only lower the count. With a pitch of 16, a rect 50 high keeps 3 lines, and so does
    // one 47.99 high, as 2.9994 + 0.001 passes 3.
    if (!(fit >= static_cast<float>(b.count))) b.count = fit > 0 ? static_cast<size_t>(fit) : 0;
  }
  b.blockH = static_cast<float>(b.count) * b.pitch;
  // align counts in rows of three: 5 gives vertical 1 and horizontal 2, the middle row set right.
  const int a = static_cast<int>(label.align);
  const int vertical = a / 3;
  b.horizontal = a % 3;
  b.top = label.y1;
  if (vertical == 1) b.top = (label.y0 + label.y1) * 0.5f + b.blockH * 0.5f;
  if (vertical == 2) b.top = label.y0 + b.blockH;
  // Extra spacing is split evenly above and below a line. A line height of 20 with spacing 1.5 has
  // a pitch of 30, so the first line's box starts 5 below the top and its baseline lies the ascent
  // below that.
  b.firstBaseline = b.top - (b.pitch - b.lineH) * 0.5f - lay.ascent * sy;
  return b;
}

TextPainter::Ink TextPainter::inkOf(const Label& label, const View& view) {
  Ink ink;
  const float sy = label.scaleY, sx = label.scaleX;
  // The glyph size follows scaleY alone; scaleX spreads the glyphs without widening their bitmaps.
  ink.pixelSize = label.size * sy * view.scale;
  const FontMaterial* mat = label.material;
  ink.face = mat ? multiply(label.color, Rgba{mat->face.r, mat->face.g, mat->face.b, mat->face.a}) : label.color;
  ink.shown = ink.pixelSize >= 1 && label.color.a > 0;
  // The dilation's cost grows with the square of its radius: a wider outline
  // is drawn this wide.
  constexpr float kMaxOutlinePx = 64;
  ink.outlinePx = mat ? std::min(mat->outlineWidth * sy * view.scale, kMaxOutlinePx) : 0;
  ink.hasOutline = mat && ink.outlinePx >= 0.25f && mat->outline.a > 0;
  ink.hasShadow = mat && mat->shadow.a > 0 && (mat->shadowOffset.x != 0 || mat->shadowOffset.y != 0);
  if (ink.hasOutline)
    ink.outline = withAlphaScaled(Rgba{mat->outline.r, mat->outline.g, mat->outline.b, mat->outline.a}, label.color.a);
  if (ink.hasShadow) {
    ink.shadow = withAlphaScaled(Rgba{mat->shadow.r, mat->shadow.g, mat->shadow.b, mat->shadow.a}, label.color.a);
    ink.shadowDx = roundedPixel(mat->shadowOffset.x * sx * view.scale);
    // Negated because the offset has y up: 2 at a combined scale of 1.5 gives -3, three rows
    // higher.
    ink.shadowDy = roundedPixel(-mat->shadowOffset.y * sy * view.scale);
  }
  ink.sizePx = pixelCoord(ink.pixelSize);
  return ink;
}

int TextPainter::Ink::reach() const {
  const int grown = hasOutline ? pixelCoord(std::ceil(outlinePx)) + 1 : 0;
  return grown + std::max(std::abs(shadowDx), std::abs(shadowDy)) + 1;
}

// Picks the caret's line, then measures the text before it. A caret past the last kept line, as
// after truncation, lands at that line's end; with no lines it stands where an empty first line
// would start.
CaretSpot TextPainter::caretSpot(const text::Fonts& fonts, const Label& label, const Block& b) {
  // The line holding the caret: the first that ends at or after it.
  const text::Layout& lay = *b.lay;
  const size_t count = b.count;
  size_t line = count == 0 ? 0 : count - 1;
  for (size_t i = 0; i < count; ++i)
    if (label.caretAt <= lay.lines[i].end) {
      line = i;
      break;
    }
  const float w = count == 0 ? 0 : lay.lines[line].width;
  float before = w;
  if (count > 0 && label.caretAt < lay.lines[line].end) {
    const size_t from = lay.lines[line].begin;
    // A caret that falls between one line's end and the next one's begin is moved up to that
    // begin, so the length cannot wrap below zero.
    const size_t to = std::max(from, label.caretAt);
    before = fonts.measureWidth(label.face, label.size, std::string_view(label.text).substr(from, to - from));
  }
  CaretSpot caret;
  caret.x = b.lineX(label, w) + before * label.scaleX;
  caret.yTop = b.baseline(line) + lay.ascent * label.scaleY;
  caret.yBottom = caret.yTop - b.lineH;
  return caret;
}

std::pair<size_t, size_t> TextPainter::linesIn(const Block& b, const Ink& ink, const View& view, int y0, int y1) {
  if (b.count == 0) return {0, 0};
  const float step = b.pitch * view.scale;
  if (!(step > 0)) return {0, b.count};
  // Baselines go down the frame by `step`; a line's ink lies within 2 em
  // above its baseline and 1 em below (plus its outline and shadow).
  const float first = view.dy(b.baseline(0));
  const float m = static_cast<float>(ink.reach());
  const float from = std::floor((static_cast<float>(y0) - m - static_cast<float>(ink.sizePx) - first) / step) - 1;
  const float to = std::ceil((static_cast<float>(y1) + m + 2 * static_cast<float>(ink.sizePx) - first) / step) + 2;
  const auto clampIndex = [&](float v) {
    // Tested before the cast, because converting a negative, NaN or too large float to size_t is
    // undefined.
    if (!(v > 0)) return size_t{0};
    return v >= static_cast<float>(b.count) ? b.count : static_cast<size_t>(v);
  };
  return {clampIndex(from), clampIndex(to)};
}

IRect TextPainter::extent(text::Fonts& fonts, const View& view, const Label& label, const void* key, const IRect& clip,
                          float caretWidth) {
  const Block b = place(fonts, label, key);
  const Ink ink = inkOf(label, view);
  // The bounds start reversed, so the first add sets all four. If nothing is added, x1 stays below
  // x0 and the result is empty.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  auto add = [&](float ax, float ay, float bx, float by) {
    x0 = std::min(x0, ax);
    y0 = std::min(y0, ay);
    x1 = std::max(x1, bx);
    y1 = std::max(y1, by);
  };
  if (ink.visible() || (label.marks && !label.marks->empty() && label.markColor.a > 0)) {
    const auto [first, last] = linesIn(b, ink, view, clip.y0, clip.y1);
    const float m = static_cast<float>(ink.reach() + ink.sizePx);
    for (size_t i = first; i < last; ++i) {
      const text::Line& line = b.lay->lines[i];
      const float lx = view.dx(b.lineX(label, line.width));
      const float by = view.dy(b.baseline(i));
      add(lx - m, by - 2 * static_cast<float>(ink.sizePx) - m, lx + line.width * label.scaleX * view.scale + m, by + m);
      // Marks span the line's box, which a tall line spacing makes taller.
      const float boxTop = view.dy(b.baseline(i) + b.lay->ascent * label.scaleY);
      add(lx - m, boxTop - 1, lx + line.width * label.scaleX * view.scale + m, boxTop + b.lineH * view.scale + 1);
    }
  }
  if (caretWidth > 0) {
    const CaretSpot spot = caretSpot(fonts, label, b);
    const float x = view.dx(spot.x);
    add(x - 1, view.dy(spot.yTop) - 1, x + 2 + caretWidth, view.dy(spot.yBottom) + 1);
  }
  if (!(x1 > x0)) return {};
  return FRect{x0, y0, x1, y1}.bounds().intersect(clip);
}

// Tells whether the label's lines now lie exactly rows pixels further down than before. It
// compares placement only: text and colours are not looked at.
bool TextPainter::movesBy(text::Fonts& fonts, const View& wasView, const Label& was, const View& nowView,
                          const Label& now, const void* key, int rows) {
  if (was.x0 != now.x0 || was.x1 != now.x1 || was.scaleX != now.scaleX || was.scaleY != now.scaleY) return false;
  const Block a = place(fonts, was, key), b = place(fonts, now, key);
  if (a.lay != b.lay || a.count != b.count || a.horizontal != b.horizontal) return false;
  const bool marks = now.marks && !now.marks->empty() && now.markColor.a > 0;
  // A mark is a rectangle with soft edges: only a shift by whole pixels,
  // to the bit, gives the same coverage.
  const auto exactly = [&](float from, float to) {
    return static_cast<double>(nowView.dy(to)) - static_cast<double>(wasView.dy(from)) == static_cast<double>(rows);
  };
  for (size_t i = 0; i < b.count; ++i) {
    // drawPass puts glyphs on rounded baselines, so the rounded rows are what must match, line by
    // line. For a shift of 3, rows 10.4 and 13.3 pass (10 and 13), but 10.4 and 13.6 do not (10
    // and 14).
    if (roundedPixel(nowView.dy(b.baseline(i))) != roundedPixel(wasView.dy(a.baseline(i))) + rows) return false;
    if (!marks) continue;
    const float topA = a.baseline(i) + a.lay->ascent * was.scaleY, topB = b.baseline(i) + b.lay->ascent * now.scaleY;
    if (!exactly(topA, topB) || !exactly(topA - a.lineH, topB - b.lineH)) return false;
  }
  return true;
}

void TextPainter::drawMarks(Raster& raster, const text::Fonts& fonts, const View& view, const Label& label,
                            const Block& b, std::pair<size_t, size_t> lines) {
  const std::vector<TextRange>& marks = *label.marks;
  // Marks in text order (as a search makes them) are found by halving; any
  // others by looking at each.
  const bool ordered = std::is_sorted(marks.begin(), marks.end(),
                                      [](const TextRange& x, const TextRange& y) {
                                        return x.begin < y.begin || (x.begin == y.begin && x.end < y.end);
                                      }) &&
                       std::adjacent_find(marks.begin(), marks.end(), [](const TextRange& x, const TextRange& y) {
                         // Sorting by begin is not enough: [0, 10) followed by [2, 5) has its ends
                         // out of order, and the search by end below needs them rising.
                         return y.end < x.end;
                       }) == marks.end();
  const IRect clip = raster.clip();
  for (size_t i = lines.first; i < lines.second; ++i) {
    const text::Line& line = b.lay->lines[i];
    const float lineTop = b.baseline(i) + b.lay->ascent * label.scaleY;
    if (view.dy(lineTop - b.lineH) < static_cast<float>(clip.y0) || view.dy(lineTop) > static_cast<float>(clip.y1))
      continue;
    auto from = marks.begin();
    if (ordered)
      from = std::partition_point(marks.begin(), marks.end(), [&](const TextRange& m) { return m.end <= line.begin; });
    markEnds_.clear();
    for (auto m = from; m != marks.end(); ++m) {
      if (ordered && m->begin >= line.end) break;
      const uint32_t s = std::max(m->begin, line.begin), e = std::min(m->end, line.end);
      if (s >= e) continue;
      markEnds_.push_back(s - line.begin);
      markEnds_.push_back(e - line.begin);
    }
    if (markEnds_.empty()) continue;
    // Each line measured once, at every mark's ends.
    std::vector<size_t> ends = markEnds_;
    // markEnds_ keeps the begin and end pairs while ends holds each offset once, in order. Marks
    // [2, 5) and [5, 9) give 2, 5, 5, 9 and 2, 5, 9, so three positions are measured, not four.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    const std::string_view text = label.text.substr(line.begin, ends.back());
    fonts.measurePrefixes(label.face, label.size, text, ends, markXs_);
    markBytes_ += text.size();
    const float x0 = b.lineX(label, line.width);
    const auto at = [&](size_t end) {
      // Each offset looked up here came from markEnds_, so the search finds it exactly, and its
      // index in ends is also its index in markXs_.
      const size_t k = static_cast<size_t>(std::lower_bound(ends.begin(), ends.end(), end) - ends.begin());
      return x0 + markXs_[k] * label.scaleX;
    };
    for (size_t k = 0; k + 1 < markEnds_.size(); k += 2)
      raster.fillRect(
          FRect{view.dx(at(markEnds_[k])), view.dy(lineTop), view.dx(at(markEnds_[k + 1])), view.dy(lineTop - b.lineH)},
          label.markColor);
  }
}

void TextPainter::drawPass(Raster& raster, text::Fonts& fonts, const View& view, const Label& label, const Block& b,
                           const Ink& ink, Pass pass, std::pair<size_t, size_t> lines) {
  const IRect clip = raster.clip();
  const bool behind = pass == Pass::Shadow;
  const int dx = behind ? ink.shadowDx : 0, dy = behind ? ink.shadowDy : 0;
  const Rgba color = pass == Pass::Face ? ink.face : behind ? ink.shadow : ink.outline;
  const int reach = ink.reach();
  for (size_t i = lines.first; i < lines.second; ++i) {
    const text::Line& line = b.lay->lines[i];
    const int by = roundedPixel(view.dy(b.baseline(i)));
    if (by + ink.sizePx + reach < clip.y0 || by - 2 * ink.sizePx - reach > clip.y1) continue;
    const float x0 = b.lineX(label, line.width);
    std::string_view s = label.text.substr(line.begin, line.end - line.begin);
    if (DrawTrace* trace = raster.trace())
      trace->textLine(label.face, ink.pixelSize, s, view.dx(x0) + static_cast<float>(dx), static_cast<float>(by + dy),
                      color, clip);
    fonts.forEachGlyph(label.face, label.size, s, [&](uint32_t cp, float gx) {
      // Each glyph is rounded from its own unrounded position, so errors do not build up along the
      // line.
      const int px = roundedPixel(view.dx(x0 + gx * label.scaleX));
      // With an outline, the shadow pass uses the grown shape too, and the return then skips the
      // plain glyph.
      if (pass != Pass::Face && ink.hasOutline) {
        const Outline& o = outline(fonts, label.face, ink.pixelSize, cp, ink.outlinePx);
        if (!o.mask.empty()) raster.blitGlyph(o.mask, px + o.xoff + dx, by + o.yoff + dy, color);
        return;
      }
      const text::GlyphBitmap& g = fonts.glyph(label.face, ink.pixelSize, cp);
      if (g.empty()) return;
      raster.blitGlyph(g.coverage.data(), g.width, g.height, g.width, px + g.xoff + dx, by + g.yoff + dy, color);
      // Counted in the face pass alone, so a glyph with shadow and outline still counts once.
      if (pass == Pass::Face) ++glyphs_;
    });
  }
}

CaretSpot TextPainter::draw(Raster& raster, text::Fonts& fonts, const View& view, const Label& label, const void* key) {
  const Block b = place(fonts, label, key);
  // Found before the early returns, so an empty, invisible or clipped label still reports its
  // caret.
  const CaretSpot caret = caretSpot(fonts, label, b);
  const Ink ink = inkOf(label, view);
  if (b.count == 0 || !ink.visible()) return caret;
  const IRect clip = raster.clip();
  const auto lines = linesIn(b, ink, view, clip.y0, clip.y1);
  if (lines.first >= lines.second) return caret;
  // Highlights first, so the glyphs stay on top of them; then the passes
  // back to front: shadow, outline, face.
  if (label.marks && !label.marks->empty() && label.markColor.a > 0) drawMarks(raster, fonts, view, label, b, lines);
  if (ink.hasShadow) drawPass(raster, fonts, view, label, b, ink, Pass::Shadow, lines);
  if (ink.hasOutline) drawPass(raster, fonts, view, label, b, ink, Pass::Stroke, lines);
  drawPass(raster, fonts, view, label, b, ink, Pass::Face, lines);
  return caret;
}

// Cached layouts and outlines come from one Fonts object, told apart by its address, so a
// different one empties both caches.
void TextPainter::beginFrame(const text::Fonts* fonts) {
  if (fonts != fonts_) {
    layouts_.clear();
    outlines_.clear();
    fonts_ = fonts;
  }
}

void TextPainter::endFrame() {
  ++draws_;
  pruneStale(layouts_, draws_);
  pruneStale(outlines_, draws_);
}

}  // namespace eng::render
