#include "engine/render/raster.h"

#include "engine/render/trace.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

IRect IRect::intersect(const IRect& o) const {
  IRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  if (r.empty()) return IRect{};
  return r;
}

namespace {
// Keeps huge or invalid coordinates from overflowing int conversions.
int clampToInt(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}
}  // namespace

IRect FRect::bounds() const {
  return IRect{clampToInt(std::floor(x0)), clampToInt(std::floor(y0)), clampToInt(std::ceil(x1)),
               clampToInt(std::ceil(y1))};
}

IRect FRect::rounded() const {
  return IRect{clampToInt(std::floor(x0 + 0.5f)), clampToInt(std::floor(y0 + 0.5f)), clampToInt(std::floor(x1 + 0.5f)),
               clampToInt(std::floor(y1 + 0.5f))};
}

Raster::Raster(Framebuffer& fb) : fb_(fb), clip_{0, 0, fb.width(), fb.height()} {}

void Raster::deferClear(Rgba c) {
  clearPending_ = true;
  clearColor_ = c;
}

void Raster::settleClear(bool covers) {
  if (!clearPending_) return;
  clearPending_ = false;
  if (covers) return;
  fb_.clear(clearColor_);
  if (trace_) trace_->clear(clearColor_);
}

void Raster::setClip(const IRect& clip) { clip_ = clip.intersect(IRect{0, 0, fb_.width(), fb_.height()}); }

namespace {

// Signed distance from p to the edge of a rounded box centred at the origin
// with half extents (hx, hy) and corner radius r; negative inside.
inline float roundBoxDistance(float px, float py, float hx, float hy, float r) {
  const float qx = std::fabs(px) - (hx - r);
  const float qy = std::fabs(py) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

inline float coverageOf(float d, const RoundRectStyle& s) {
  if (s.stroke > 0) d = std::fabs(d + s.stroke * 0.5f) - s.stroke * 0.5f;
  return std::clamp(0.5f - d / s.feather, 0.0f, 1.0f);
}

// Coordinates within 1/256 px of a whole pixel are taken as whole, so that
// rectangles meant to sit on pixel edges leave no faint anti-aliased seams.
float snap(float v) {
  const float r = std::round(v);
  return std::fabs(v - r) < (1.0f / 256.0f) ? r : v;
}

}  // namespace

void Raster::fillBox(const FRect& r, Rgba c) {
  const IRect area = r.bounds().intersect(clip_);
  if (area.empty()) return;
  const IRect all{0, 0, fb_.width(), fb_.height()};
  settleClear(c.a == 255 && clip_ == all && r.x0 <= 0 && r.y0 <= 0 && r.x1 >= static_cast<float>(all.x1) &&
              r.y1 >= static_cast<float>(all.y1));
  if (trace_) trace_->roundRect(r, RoundRectStyle{}, c, clip_);
  // Exact area coverage: the product of the pixel's overlap in x and in y.
  auto overlap = [](int p, float a, float b) {
    return std::clamp(std::min(b, static_cast<float>(p + 1)) - std::max(a, static_cast<float>(p)), 0.0f, 1.0f);
  };
  const uint32_t opaque = packRgba(Rgba{c.r, c.g, c.b, 255});
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  const float ca = c.a;
  for (int y = area.y0; y < area.y1; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    const float cy = overlap(y, r.y0, r.y1);
    for (int x = area.x0; x < area.x1;) {
      const float cx = overlap(x, r.x0, r.x1);
      const uint32_t alpha = roundAlpha(cx * cy * ca);
      if (cx >= 1 && x + 1 < area.x1) {
        // Whole columns up to the last one share this row's coverage.
        const int end = std::max(x + 1, std::min(area.x1, static_cast<int>(std::floor(r.x1))));
        if (alpha >= 255) std::fill(row + x, row + end, opaque);
        else blendSpan(row + x, end - x, c, alpha);
        x = end;
        continue;
      }
      blendPixel(row[x], c, alpha);
      ++x;
    }
  }
}

void Raster::fillRoundRect(const FRect& rect, const RoundRectStyle& style, Rgba c) {
  if (c.a == 0) return;
  FRect r{snap(rect.x0), snap(rect.y0), snap(rect.x1), snap(rect.y1)};
  if (!(r.x1 > r.x0) || !(r.y1 > r.y0)) return;
  if (style.radius < 0.5f && style.stroke <= 0 && style.feather <= 1) {
    fillBox(r, c);
    return;
  }
  RoundRectStyle s = style;
  s.feather = std::max(s.feather, 1.0f);
  const float hx = r.width() * 0.5f, hy = r.height() * 0.5f;
  s.radius = std::clamp(s.radius, 0.0f, std::min(hx, hy));
  const float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
  const float grow = s.feather * 0.5f;
  const IRect area = FRect{r.x0 - grow, r.y0 - grow, r.x1 + grow, r.y1 + grow}.bounds().intersect(clip_);
  if (area.empty()) return;
  settleClear();
  if (trace_) trace_->roundRect(r, s, c, clip_);
  // Columns whose coverage depends on y only: far enough from the left and
  // right edges that neither a corner nor the side edge reaches them.
  const float band = std::max(s.radius, s.feather) + 1.0f;
  const int midX0 = std::max(area.x0, static_cast<int>(std::ceil(r.x0 + band)));
  const int midX1 = std::min(area.x1, static_cast<int>(std::floor(r.x1 - band)));
  const uint32_t opaque = packRgba(Rgba{c.r, c.g, c.b, 255});
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  for (int y = area.y0; y < area.y1; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    const float py = static_cast<float>(y) + 0.5f - cy;
    auto edgePixel = [&](int x) {
      const float px = static_cast<float>(x) + 0.5f - cx;
      const float cov = coverageOf(roundBoxDistance(px, py, hx, hy, s.radius), s);
      blendPixel(row[x], c, roundAlpha(cov * static_cast<float>(c.a)));
    };
    if (midX0 >= midX1) {
      for (int x = area.x0; x < area.x1; ++x) edgePixel(x);
      continue;
    }
    for (int x = area.x0; x < midX0; ++x) edgePixel(x);
    // The middle run: distance to the top or bottom edge only.
    const float d = std::fabs(py) - hy;
    const float cov = coverageOf(d, s);
    const uint32_t alpha = roundAlpha(cov * static_cast<float>(c.a));
    if (alpha >= 255) std::fill(row + midX0, row + midX1, opaque);
    else blendSpan(row + midX0, midX1 - midX0, c, alpha);
    for (int x = midX1; x < area.x1; ++x) edgePixel(x);
  }
}

void Raster::blitMask(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c) {
  blit(coverage, width, height, pitch, x, y, c, true);
}

void Raster::blitGlyph(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c) {
  blit(coverage, width, height, pitch, x, y, c, false);
}

void Raster::blit(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c, bool traced) {
  if (c.a == 0 || width <= 0 || height <= 0) return;
  const IRect area = IRect{x, y, x + width, y + height}.intersect(clip_);
  if (area.empty()) return;
  settleClear();
  if (traced && trace_) trace_->mask(coverage, width, height, pitch, x, y, c, clip_);
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  const uint32_t ca = c.a;
  for (int py = area.y0; py < area.y1; ++py) {
    uint32_t* row = pixels + static_cast<size_t>(py) * w;
    const uint8_t* src = coverage + static_cast<size_t>(py - y) * static_cast<size_t>(pitch);
    for (int px = area.x0; px < area.x1; ++px) {
      const uint32_t cov = src[px - x];
      if (cov == 0) continue;
      blendPixel(row[px], c, ca == 255 ? cov : div255(cov * ca));
    }
  }
}

}  // namespace eng::render
