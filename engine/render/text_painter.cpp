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

Mask dilate(const text::GlyphBitmap& g, int r, float radius) {
  Mask m;
  m.width = g.width + 2 * r;
  m.height = g.height + 2 * r;
  m.coverage.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
  // Disc weights: full inside the radius, anti-aliased on its rim.
  std::vector<float> weight(static_cast<size_t>((2 * r + 1) * (2 * r + 1)));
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

template <class Map>
void pruneUnused(Map& m) {
  for (auto it = m.begin(); it != m.end();) {
    if (!it->second.used) {
      it = m.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace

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
  c.used = true;
  return c.layout;
}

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
      o.xoff = g.xoff - r;
      o.yoff = g.yoff - r;
    }
    it = outlines_.emplace(key, std::move(o)).first;
  }
  it->second.used = true;
  return it->second;
}

CaretSpot TextPainter::draw(Raster& raster, text::Fonts& fonts, const View& view, const Label& label, const void* key) {
  const text::Layout& lay = label.wrapped ? *label.wrapped : layout(fonts, label, key);
  const float sy = label.scaleY, sx = label.scaleX;
  const float lineH = lay.lineHeight * sy;
  const float pitch = lineH * label.lineSpacing;
  const float rectH = label.y1 - label.y0;
  size_t count = lay.lines.size();
  if (label.truncate && pitch > 0) {
    // The lines that fit wholly (to a hair) within the rect.
    const float fit = std::floor(rectH / pitch + 1e-3f);
    if (!(fit >= static_cast<float>(count))) count = fit > 0 ? static_cast<size_t>(fit) : 0;
  }
  const float blockH = static_cast<float>(count) * pitch;
  const int a = static_cast<int>(label.align);
  const int vertical = a / 3, horizontal = a % 3;
  float top = label.y1;
  if (vertical == 1) top = (label.y0 + label.y1) * 0.5f + blockH * 0.5f;
  if (vertical == 2) top = label.y0 + blockH;
  auto lineX = [&](float width) {
    if (horizontal == 1) return (label.x0 + label.x1) * 0.5f - width * sx * 0.5f;
    if (horizontal == 2) return label.x1 - width * sx;
    return label.x0;
  };
  const float firstBaseline = top - (pitch - lineH) * 0.5f - lay.ascent * sy;

  CaretSpot caret;
  {
    // The line holding the caret: the first that ends at or after it.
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
      const size_t to = std::max(from, label.caretAt);
      before = fonts.measureWidth(label.face, label.size, std::string_view(label.text).substr(from, to - from));
    }
    const float base = firstBaseline - static_cast<float>(line) * pitch;
    caret.x = lineX(w) + before * sx;
    caret.yTop = base + lay.ascent * sy;
    caret.yBottom = caret.yTop - lineH;
  }
  const float pixelSize = label.size * sy * view.scale;
  if (count == 0 || !(pixelSize >= 1) || label.color.a == 0) return caret;

  // Cull: nothing to do when the block lies outside the clip.
  const IRect clip = raster.clip();
  const float blockTopDev = view.dy(top), blockBottomDev = view.dy(top - blockH);
  if (blockBottomDev + pixelSize < static_cast<float>(clip.y0) || blockTopDev - pixelSize > static_cast<float>(clip.y1))
    return caret;

  const FontMaterial* mat = label.material;
  const Rgba face = mat ? multiply(label.color, Rgba{mat->face.r, mat->face.g, mat->face.b, mat->face.a}) : label.color;
  // The dilation's cost grows with the square of its radius: a wider outline
  // is drawn this wide.
  constexpr float kMaxOutlinePx = 64;
  const float outlinePx = mat ? std::min(mat->outlineWidth * sy * view.scale, kMaxOutlinePx) : 0;
  const bool hasOutline = mat && outlinePx >= 0.25f && mat->outline.a > 0;
  const bool hasShadow = mat && mat->shadow.a > 0 && (mat->shadowOffset.x != 0 || mat->shadowOffset.y != 0);
  const Rgba outlineColor =
      hasOutline ? withAlphaScaled(Rgba{mat->outline.r, mat->outline.g, mat->outline.b, mat->outline.a}, label.color.a)
                 : Rgba{};
  const Rgba shadowColor =
      hasShadow ? withAlphaScaled(Rgba{mat->shadow.r, mat->shadow.g, mat->shadow.b, mat->shadow.a}, label.color.a)
                : Rgba{};
  const int shadowDx = hasShadow ? roundedPixel(mat->shadowOffset.x * sx * view.scale) : 0;
  const int shadowDy = hasShadow ? roundedPixel(-mat->shadowOffset.y * sy * view.scale) : 0;
  const int sizePx = pixelCoord(pixelSize);

  // Highlights first, so the glyphs stay on top of them.
  if (label.marks && !label.marks->empty() && label.markColor.a > 0) {
    for (size_t i = 0; i < count; ++i) {
      const text::Line& line = lay.lines[i];
      const float lineTop = firstBaseline - static_cast<float>(i) * pitch + lay.ascent * sy;
      const float x0 = lineX(line.width);
      for (const TextRange& m : *label.marks) {
        const uint32_t b = std::max(m.begin, line.begin), e = std::min(m.end, line.end);
        if (b >= e) continue;
        const auto at = [&](uint32_t byte) {
          return x0 + fonts.measureWidth(label.face, label.size, label.text.substr(line.begin, byte - line.begin)) * sx;
        };
        raster.fillRect(FRect{view.dx(at(b)), view.dy(lineTop), view.dx(at(e)), view.dy(lineTop - lineH)},
                        label.markColor);
      }
    }
  }

  // Passes back to front: shadow, outline, face.
  enum class Pass { Shadow, Stroke, Face };
  auto run = [&](Pass pass) {
    for (size_t i = 0; i < count; ++i) {
      const text::Line& line = lay.lines[i];
      const float baseline = firstBaseline - static_cast<float>(i) * pitch;
      const int by = roundedPixel(view.dy(baseline));
      if (by + sizePx < clip.y0 || by - 2 * sizePx > clip.y1) continue;
      const float x0 = lineX(line.width);
      std::string_view s = label.text.substr(line.begin, line.end - line.begin);
      if (DrawTrace* trace = raster.trace()) {
        const bool behind = pass == Pass::Shadow;
        trace->textLine(label.face, pixelSize, s, view.dx(x0) + (behind ? static_cast<float>(shadowDx) : 0.0f),
                        static_cast<float>(by + (behind ? shadowDy : 0)),
                        pass == Pass::Face ? face
                        : behind           ? shadowColor
                                           : outlineColor,
                        clip);
      }
      fonts.forEachGlyph(label.face, label.size, s, [&](uint32_t cp, float gx) {
        const int px = roundedPixel(view.dx(x0 + gx * sx));
        if (pass == Pass::Face) {
          const text::GlyphBitmap& g = fonts.glyph(label.face, pixelSize, cp);
          if (g.empty()) return;
          raster.blitGlyph(g.coverage.data(), g.width, g.height, g.width, px + g.xoff, by + g.yoff, face);
          ++glyphs_;
          return;
        }
        if (hasOutline) {
          const Outline& o = outline(fonts, label.face, pixelSize, cp, outlinePx);
          if (o.mask.empty()) return;
          const int ox = px + o.xoff + (pass == Pass::Shadow ? shadowDx : 0);
          const int oy = by + o.yoff + (pass == Pass::Shadow ? shadowDy : 0);
          raster.blitGlyph(o.mask, ox, oy, pass == Pass::Shadow ? shadowColor : outlineColor);
        } else {
          const text::GlyphBitmap& g = fonts.glyph(label.face, pixelSize, cp);
          if (g.empty()) return;
          raster.blitGlyph(g.coverage.data(), g.width, g.height, g.width, px + g.xoff + shadowDx,
                           by + g.yoff + shadowDy, shadowColor);
        }
      });
    }
  };
  if (hasShadow) run(Pass::Shadow);
  if (hasOutline) run(Pass::Stroke);
  run(Pass::Face);
  return caret;
}

void TextPainter::beginFrame(const text::Fonts* fonts) {
  if (fonts != fonts_) {
    layouts_.clear();
    outlines_.clear();
    fonts_ = fonts;
  }
}

void TextPainter::endFrame() {
  pruneUnused(layouts_);
  pruneUnused(outlines_);
}

}  // namespace eng::render
