#include "engine/render/raster.h"

#include "engine/core/saturate.h"
#include "engine/render/trace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::render {

IRect IRect::intersect(const IRect& o) const {
  IRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  if (r.empty()) return IRect{};
  return r;
}

IRect FRect::bounds() const {
  return IRect{pixelCoord(std::floor(x0)), pixelCoord(std::floor(y0)), pixelCoord(std::ceil(x1)),
               pixelCoord(std::ceil(y1))};
}

IRect FRect::rounded() const {
  return IRect{pixelCoord(std::floor(x0 + 0.5f)), pixelCoord(std::floor(y0 + 0.5f)), pixelCoord(std::floor(x1 + 0.5f)),
               pixelCoord(std::floor(y1 + 0.5f))};
}

void fillPixels(uint32_t* px, size_t n, uint32_t value) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // Long runs: the string store writes whole cache lines without reading
  // them first, about twice as fast as a loop of vector stores.
  if (n >= 256) {
    size_t count = n;
    asm volatile("rep stosl" : "+D"(px), "+c"(count) : "a"(value) : "memory");
    return;
  }
#elif defined(__wasm_bulk_memory__)
  // A pixel of four equal bytes (white, black) is the engine's own fill.
  if (n >= 64 && (value & 0xFFu) * 0x01010101u == value) {
    std::memset(px, static_cast<int>(value & 0xFFu), n * sizeof(uint32_t));
    return;
  }
#endif
  std::fill(px, px + n, value);
}

#ifdef __SSE2__
namespace {

// Source-over in 16-bit lanes (a channel each): d * (255 - a) + s * a,
// rounded like div255. `sa` holds s * a + 128 per lane.
inline __m128i mixLanes(__m128i d, __m128i inv, __m128i sa) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, inv), sa);
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels blended at opacities a16 (the four alphas, each in two
// adjacent 16-bit lanes of the low half).
inline __m128i mixFour(__m128i d, __m128i a16, __m128i src) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const __m128i aa = _mm_unpacklo_epi16(a16, a16);
  const __m128i aLo = _mm_unpacklo_epi32(aa, aa), aHi = _mm_unpackhi_epi32(aa, aa);
  const __m128i lo =
      mixLanes(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo), _mm_add_epi16(_mm_mullo_epi16(src, aLo), half));
  const __m128i hi =
      mixLanes(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi), _mm_add_epi16(_mm_mullo_epi16(src, aHi), half));
  return _mm_packus_epi16(lo, hi);
}

}  // namespace
#endif

void blendSpan(uint32_t* px, int n, Rgba c, uint32_t alpha) {
  if (alpha == 0 || n <= 0) return;
  if (alpha >= 255) return fillPixels(px, static_cast<size_t>(n), packRgba(Rgba{c.r, c.g, c.b, 255}));
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const auto a = static_cast<short>(alpha);
  const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - alpha));
  const __m128i sa = _mm_add_epi16(
      _mm_mullo_epi16(_mm_setr_epi16(c.r, c.g, c.b, 255, c.r, c.g, c.b, 255), _mm_set1_epi16(a)), _mm_set1_epi16(128));
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
    const __m128i lo = mixLanes(_mm_unpacklo_epi8(d, zero), inv, sa);
    const __m128i hi = mixLanes(_mm_unpackhi_epi8(d, zero), inv, sa);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_packus_epi16(lo, hi));
  }
  if (i + 2 <= n) {  // two more in the low half
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(px + i),
                     _mm_packus_epi16(mixLanes(_mm_unpacklo_epi8(d, zero), inv, sa), zero));
    i += 2;
  }
#endif
  for (; i < n; ++i) blendPixel(px[i], c, alpha);
}

void blendCoverage(uint32_t* px, const uint8_t* alpha, int n, Rgba c) {
  int i = 0;
#ifdef __SSE2__
  // Eight pixels at a time: none covered is left alone, all wholly covered
  // take the colour, others blend four by four, each channel in a 16-bit
  // lane: the same sums and the same rounding as blendPixel, lane by lane.
  const __m128i zero = _mm_setzero_si128();
  const __m128i src = _mm_setr_epi16(c.r, c.g, c.b, 255, c.r, c.g, c.b, 255);
  const __m128i solid = _mm_set1_epi32(static_cast<int>(packRgba(Rgba{c.r, c.g, c.b, 255})));
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, alpha + i, 8);
    if (eight == 0) continue;
    if (eight == ~uint64_t{0}) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), solid);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i + 4), solid);
      continue;
    }
    if (eight == (eight & 0xFF) * 0x0101010101010101u) {
      // One opacity (a shadow's or a pill's inside): blendSpan's lanes.
      blendSpan(px + i, 8, c, alpha[i]);
      continue;
    }
    const __m128i a16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + i)), zero);
    if (static_cast<uint32_t>(eight) != 0) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), mixFour(d, a16, src));
    }
    if ((eight >> 32) != 0) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i + 4), mixFour(d, _mm_unpackhi_epi64(a16, a16), src));
    }
  }
  // A glyph's rows are seldom a multiple of eight: four, then two, more
  // at a time before the last one alone.
  for (int step : {4, 2}) {
    if (i + step > n) continue;
    uint32_t some = 0;
    std::memcpy(&some, alpha + i, static_cast<size_t>(step));
    if (some != 0) {
      const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(some)), zero);
      const __m128i d = step == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i))
                                  : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i));
      const __m128i out = mixFour(d, a16, src);
      if (step == 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), out);
      else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px + i), out);
    }
    i += step;
  }
#endif
  for (; i < n; ++i) blendPixel(px[i], c, alpha[i]);
}

Raster::Raster(Framebuffer& fb) : fb_(fb), clip_{0, 0, fb.width(), fb.height()} {}

void Raster::deferClear(Rgba c) {
  clearPending_ = !clip_.empty();
  clearColor_ = c;
  clearArea_ = clip_;
  rowColor_.assign(static_cast<size_t>(clip_.y1 - clip_.y0), packRgba(Rgba{c.r, c.g, c.b, 255}));
  rowPending_.assign(rowColor_.size(), 1);
}

void Raster::settleClear(bool covers) {
  if (!clearPending_) return;
  if (!trace_) return settleRows(clearArea_.y0, clearArea_.y1);
  clearPending_ = false;
  if (covers) return;
  const IRect& a = clearArea_;
  const uint32_t v = packRgba(clearColor_);
  const size_t w = static_cast<size_t>(fb_.width());
  if (a.x0 == 0 && static_cast<size_t>(a.x1) == w) {
    fillPixels(fb_.pixels() + static_cast<size_t>(a.y0) * w, static_cast<size_t>(a.y1 - a.y0) * w, v);
  } else {
    for (int y = a.y0; y < a.y1; ++y)
      fillPixels(fb_.pixels() + static_cast<size_t>(y) * w + a.x0, static_cast<size_t>(a.x1 - a.x0), v);
  }
  if (a == IRect{0, 0, fb_.width(), fb_.height()})
    trace_->clear(clearColor_);
  else
    trace_->roundRect(
        FRect{static_cast<float>(a.x0), static_cast<float>(a.y0), static_cast<float>(a.x1), static_cast<float>(a.y1)},
        RoundRectStyle{}, clearColor_, a);
}

void Raster::settleRows(int y0, int y1) {
  if (!clearPending_) return;
  if (trace_) return settleClear();
  const IRect& a = clearArea_;
  y0 = std::max(y0, a.y0);
  y1 = std::min(y1, a.y1);
  const size_t w = static_cast<size_t>(fb_.width());
  const bool whole = a.x0 == 0 && static_cast<size_t>(a.x1) == w;
  for (int y = y0; y < y1;) {
    const size_t i = static_cast<size_t>(y - a.y0);
    if (!rowPending_[i]) {
      ++y;
      continue;
    }
    // Rows of one colour lie end to end when they span the frame: one fill.
    int end = y + 1;
    while (whole && end < y1 && rowPending_[static_cast<size_t>(end - a.y0)] &&
           rowColor_[static_cast<size_t>(end - a.y0)] == rowColor_[i])
      ++end;
    for (int k = y; k < end; ++k) rowPending_[static_cast<size_t>(k - a.y0)] = 0;
    uint32_t* first = fb_.pixels() + static_cast<size_t>(y) * w + static_cast<size_t>(a.x0);
    fillPixels(first, whole ? static_cast<size_t>(end - y) * w : static_cast<size_t>(a.x1 - a.x0), rowColor_[i]);
    y = end;
  }
  if (y0 <= a.y0 && y1 >= a.y1) clearPending_ = false;
}

void Raster::setClip(const IRect& clip) { clip_ = clip.intersect(IRect{0, 0, fb_.width(), fb_.height()}); }

IRect Raster::passClip() const {
  if (clip_.empty() || passY0_ > clip_.y0 || passY1_ < clip_.y1) return clip_;
  return IRect{clip_.x0, passY0_, clip_.x1, passY1_};
}

namespace {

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

Raster::Local Raster::localOf(const FRect& rect, float feather) {
  // Whole pixels shift a float exactly, sums of them do not: measured from
  // the pixel corner at the rect's top left, a rect moved by whole pixels
  // has every pixel's coverage to the bit, which the kept faces and shadows
  // rely on. Far out (where floats hold whole pixels only) nothing is
  // measured from elsewhere.
  constexpr float kFar = 1 << 24;
  auto origin = [](float v) {
    const float o = std::floor(v);
    return std::fabs(o) <= kFar ? o : 0.0f;
  };
  const float ox = origin(rect.x0), oy = origin(rect.y0);
  const FRect r{snap(rect.x0 - ox), snap(rect.y0 - oy), snap(rect.x1 - ox), snap(rect.y1 - oy)};
  Local l;
  l.x = pixelCoord(ox);
  l.y = pixelCoord(oy);
  l.cx = (r.x0 + r.x1) * 0.5f;
  l.cy = (r.y0 + r.y1) * 0.5f;
  l.hx = r.width() * 0.5f;
  l.hy = r.height() * 0.5f;
  const float grow = feather * 0.5f;
  const IRect a = FRect{r.x0 - grow, r.y0 - grow, r.x1 + grow, r.y1 + grow}.bounds();
  l.area = IRect{a.x0 + l.x, a.y0 + l.y, a.x1 + l.x, a.y1 + l.y};
  return l;
}

void Raster::fillBox(const FRect& r, Rgba c) {
  IRect area = r.bounds().intersect(clip_);
  if (area.empty()) return;
  // Exact area coverage: the product of the pixel's overlap in x and in y.
  auto overlap = [](int p, float a, float b) {
    return std::clamp(std::min(b, static_cast<float>(p + 1)) - std::max(a, static_cast<float>(p)), 0.0f, 1.0f);
  };
  const IRect& pending = clearArea_;
  if (trace_) {
    // Opaque over every pixel of the pending clear (which the clip holds).
    settleClear(c.a == 255 && clip_.intersect(pending) == pending && r.x0 <= static_cast<float>(pending.x0) &&
                r.y0 <= static_cast<float>(pending.y0) && r.x1 >= static_cast<float>(pending.x1) &&
                r.y1 >= static_cast<float>(pending.y1));
    trace_->roundRect(r, RoundRectStyle{}, c, clip_);
  } else if (clearPending_ && area.x0 == pending.x0 && area.x1 == pending.x1 &&
             r.x0 <= static_cast<float>(pending.x0) && r.x1 >= static_cast<float>(pending.x1)) {
    // Across the whole width of rows still one flat colour (a backdrop, a
    // bar over it): each row takes the blend of its colour, still flat, and
    // its pixels are written once, when something else reaches them.
    for (; area.y0 < area.y1; ++area.y0) {
      const size_t i = static_cast<size_t>(area.y0 - pending.y0);
      if (area.y0 < pending.y0 || area.y0 >= pending.y1 || !rowPending_[i]) break;
      blendPixel(rowColor_[i], c, roundAlpha(overlap(area.y0, r.y0, r.y1) * static_cast<float>(c.a)));
    }
    if (area.empty()) return;
    settleRows(area.y0, area.y1);  // the rest, drawn as it comes
  } else {
    settleRows(area.y0, area.y1);
  }
  const uint32_t opaque = packRgba(Rgba{c.r, c.g, c.b, 255});
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  const float ca = c.a;
  // Opaque across whole rows of the frame: those rows lie end to end, one fill.
  int block0 = area.y1, block1 = area.y1;
  if (c.a == 255 && area.x0 == 0 && static_cast<size_t>(area.x1) == w && r.x0 <= 0 &&
      r.x1 >= static_cast<float>(area.x1)) {
    block0 = std::max(area.y0, pixelCoord(std::ceil(r.y0)));
    block1 = std::min(area.y1, pixelCoord(std::floor(r.y1)));
    if (block0 < block1)
      fillPixels(pixels + static_cast<size_t>(block0) * w, static_cast<size_t>(block1 - block0) * w, opaque);
    else
      block0 = block1 = area.y1;
  }
  for (int y = area.y0; y < area.y1; ++y) {
    if (y == block0) {
      y = block1 - 1;
      continue;
    }
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    const float cy = overlap(y, r.y0, r.y1);
    for (int x = area.x0; x < area.x1;) {
      const float cx = overlap(x, r.x0, r.x1);
      const uint32_t alpha = roundAlpha(cx * cy * ca);
      if (cx >= 1 && x + 1 < area.x1) {
        // Whole columns up to the last one share this row's coverage.
        const int end = std::max(x + 1, std::min(area.x1, pixelCoord(std::floor(r.x1))));
        if (alpha >= 255)
          fillPixels(row + x, static_cast<size_t>(end - x), opaque);
        else
          blendSpan(row + x, end - x, c, alpha);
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
  const Local local = localOf(rect, s.feather);
  const float hx = local.hx, hy = local.hy;
  s.radius = std::clamp(s.radius, 0.0f, std::min(hx, hy));
  const float cx = local.cx, cy = local.cy;
  const IRect area = local.area.intersect(clip_);
  if (area.empty()) return;
  settleRows(area.y0, area.y1);
  if (trace_) trace_->roundRect(r, s, c, clip_);
  // Distances split by axis: outside the corner squares the distance to a
  // rounded box is the larger of the distances to its sides, so a pixel's
  // coverage there is the smaller of its column's and its row's, and only
  // the corner squares need a square root. Columns whose own coverage is
  // full (for an outline: that lie wholly inside it) leave the row's
  // coverage as it is: those take plain spans, across the whole width
  // between the side edges in rows beside the corners, and between the
  // corner squares in the corners' rows.
  const float innerX = hx - s.radius, innerY = hy - s.radius;
  const bool stroked = s.stroke > 0;
  const float ca = c.a;
  columns_.resize(static_cast<size_t>(area.x1 - area.x0));
  scratch_.resize(columns_.size());
  int side0 = area.x1, side1 = area.x0, corner0 = area.x1, corner1 = area.x0;
  for (int x = area.x0; x < area.x1; ++x) {
    Column& col = columns_[static_cast<size_t>(x - area.x0)];
    const float ax = std::fabs(static_cast<float>(x - local.x) + 0.5f - cx);
    col.qx = ax - innerX;
    col.dx = ax - hx;
    col.alpha = static_cast<uint8_t>(roundAlpha(coverageOf(col.dx, s) * ca));
    if (!(stroked ? col.dx <= -(s.stroke + s.feather * 0.5f) : col.alpha == c.a)) continue;
    side0 = std::min(side0, x);
    side1 = x + 1;
    if (col.qx <= 0) {
      corner0 = std::min(corner0, x);
      corner1 = x + 1;
    }
  }
  if (side0 >= side1) side0 = side1 = area.x1;
  if (corner0 >= corner1) corner0 = corner1 = area.x1;
  const uint32_t opaque = packRgba(Rgba{c.r, c.g, c.b, 255});
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  for (int y = area.y0; y < area.y1; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    const float ay = std::fabs(static_cast<float>(y - local.y) + 0.5f - cy);
    const float qy = ay - innerY, dy = ay - hy;
    const uint32_t rowAlpha = roundAlpha(coverageOf(dy, s) * ca);
    const bool cornerRow = qy > 0;
    // The edges' opacities first, then one blend over each edge run.
    auto edges = [&](int from, int to) {
      if (from >= to) return;
      uint8_t* alpha = scratch_.data();
      for (int x = from; x < to; ++x) {
        const Column& col = columns_[static_cast<size_t>(x - area.x0)];
        uint32_t a;
        if (cornerRow && col.qx > 0)
          a = roundAlpha(coverageOf(std::sqrt(col.qx * col.qx + qy * qy) - s.radius, s) * ca);
        else if (stroked)
          a = roundAlpha(coverageOf(std::max(col.dx, dy), s) * ca);
        else
          a = std::min<uint32_t>(col.alpha, rowAlpha);
        alpha[x - from] = static_cast<uint8_t>(a);
      }
      blendCoverage(row + from, alpha, to - from, c);
    };
    const int mid0 = cornerRow ? corner0 : side0, mid1 = cornerRow ? corner1 : side1;
    edges(area.x0, mid0);
    if (rowAlpha >= 255)
      fillPixels(row + mid0, static_cast<size_t>(mid1 - mid0), opaque);
    else
      blendSpan(row + mid0, mid1 - mid0, c, rowAlpha);
    edges(mid1, area.x1);
  }
}

Raster::Coverages Raster::roundRectCoverage(const FRect& rect, const RoundRectStyle& style, const IRect* within) {
  Coverages k;
  FRect r{snap(rect.x0), snap(rect.y0), snap(rect.x1), snap(rect.y1)};
  if (!(r.x1 > r.x0) || !(r.y1 > r.y0) || style.stroke > 0) return k;
  RoundRectStyle s = style;
  s.feather = std::max(s.feather, 1.0f);
  const Local local = localOf(rect, s.feather);
  const float hx = local.hx, hy = local.hy;
  s.radius = std::clamp(s.radius, 0.0f, std::min(hx, hy));
  const float cx = local.cx, cy = local.cy;
  IRect area = local.area;
  if (within) area = area.intersect(*within);
  if (area.empty()) return k;
  // fillRoundRect's coverage, pixel by pixel: the smaller of the column's
  // and the row's beside the corners (an alpha times the smaller rounds to
  // the smaller of the two rounded), the distance to the arc in them.
  const float innerX = hx - s.radius, innerY = hy - s.radius;
  const int w = area.x1 - area.x0;
  std::vector<float> qx(static_cast<size_t>(w)), colCover(static_cast<size_t>(w));
  for (int x = area.x0; x < area.x1; ++x) {
    const float ax = std::fabs(static_cast<float>(x - local.x) + 0.5f - cx);
    qx[static_cast<size_t>(x - area.x0)] = ax - innerX;
    colCover[static_cast<size_t>(x - area.x0)] = coverageOf(ax - hx, s);
  }
  k.coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(area.y1 - area.y0));
  float* out = k.coverage.data();
  for (int y = area.y0; y < area.y1; ++y) {
    const float ay = std::fabs(static_cast<float>(y - local.y) + 0.5f - cy);
    const float qy = ay - innerY, dy = ay - hy;
    const float rowCover = coverageOf(dy, s);
    for (int i = 0; i < w; ++i, ++out) {
      const float q = qx[static_cast<size_t>(i)];
      *out = qy > 0 && q > 0 ? coverageOf(std::sqrt(q * q + qy * qy) - s.radius, s)
                             : std::min(colCover[static_cast<size_t>(i)], rowCover);
    }
  }
  k.area = area;
  k.rect = r;
  k.style = s;
  return k;
}

Raster::Opacities Raster::softRoundRect(const FRect& rect, const RoundRectStyle& style, uint8_t alpha,
                                        const IRect* within) {
  Opacities o;
  if (alpha == 0) return o;
  const Coverages k = roundRectCoverage(rect, style, within);
  if (k.area.empty()) return o;
  const float ca = alpha;
  o.alpha.resize(k.coverage.size());
  for (size_t i = 0; i < k.coverage.size(); ++i) o.alpha[i] = static_cast<uint8_t>(roundAlpha(k.coverage[i] * ca));
  o.area = k.area;
  o.rect = k.rect;
  o.style = k.style;
  return o;
}

void Raster::blendCoverages(const Coverages& k, Rgba c) {
  if (c.a == 0 || k.area.empty()) return;
  const IRect area = k.area.intersect(clip_);
  if (area.empty()) return;
  settleRows(area.y0, area.y1);
  if (trace_) trace_->roundRect(k.rect, k.style, c, clip_);
  const float ca = c.a;
  const size_t pitch = static_cast<size_t>(k.area.x1 - k.area.x0);
  const int n = area.x1 - area.x0;
  scratch_.resize(static_cast<size_t>(n));
  for (int y = area.y0; y < area.y1; ++y) {
    const float* cover =
        k.coverage.data() + static_cast<size_t>(y - k.area.y0) * pitch + static_cast<size_t>(area.x0 - k.area.x0);
    uint8_t* alpha = scratch_.data();
    int i = 0;
#ifdef __SSE2__
    // Four at a time: the same product, sum and truncation as roundAlpha.
    const __m128 ca4 = _mm_set1_ps(ca), half = _mm_set1_ps(0.5f);
    for (; i + 4 <= n; i += 4) {
      const __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(cover + i), ca4), half));
      const int four = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128()));
      std::memcpy(alpha + i, &four, 4);
    }
#endif
    for (; i < n; ++i) alpha[i] = static_cast<uint8_t>(roundAlpha(cover[i] * ca));
    blendCoverage(fb_.pixels() + static_cast<size_t>(y) * static_cast<size_t>(fb_.width()) + area.x0, alpha, n, c);
  }
}

void Raster::blendOpacities(const Opacities& o, Rgba c, const IRect (&covered)[2], int dx, int dy, Covered what) {
  if (o.area.empty()) return;
  const IRect placed{o.area.x0 + dx, o.area.y0 + dy, o.area.x1 + dx, o.area.y1 + dy};
  const IRect area = placed.intersect(clip_);
  if (area.empty()) return;
  settleRows(area.y0, area.y1);
  if (trace_) {
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    trace_->roundRect(FRect{o.rect.x0 + fx, o.rect.y0 + fy, o.rect.x1 + fx, o.rect.y1 + fy}, o.style, c, clip_);
  }
  const size_t pitch = static_cast<size_t>(o.area.x1 - o.area.x0);
  const uint32_t opaque = packRgba(Rgba{c.r, c.g, c.b, 255});
  auto run = [&](int y, int x0, int x1) {
    if (x0 >= x1) return;
    blendCoverage(fb_.pixels() + static_cast<size_t>(y) * static_cast<size_t>(fb_.width()) + x0,
                  o.alpha.data() + static_cast<size_t>(y - placed.y0) * pitch + static_cast<size_t>(x0 - placed.x0),
                  x1 - x0, c);
  };
  for (int y = area.y0; y < area.y1; ++y) {
    // The row's covered columns: the two rectangles' spans there, in order.
    int from[2], to[2], n = 0;
    for (const IRect& k : covered) {
      if (k.empty() || y < k.y0 || y >= k.y1) continue;
      from[n] = std::max(k.x0, area.x0);
      to[n] = std::min(k.x1, area.x1);
      if (from[n] < to[n]) ++n;
    }
    if (n == 2 && from[1] < from[0]) {
      std::swap(from[0], from[1]);
      std::swap(to[0], to[1]);
    }
    if (n == 2 && from[1] <= to[0]) {  // overlapping: one span
      to[0] = std::max(to[0], to[1]);
      n = 1;
    }
    int x = area.x0;
    for (int i = 0; i < n; ++i) {
      run(y, x, from[i]);
      if (what == Covered::Fill && x < to[i]) {
        const int f = std::max(x, from[i]);
        fillPixels(fb_.pixels() + static_cast<size_t>(y) * static_cast<size_t>(fb_.width()) + f,
                   static_cast<size_t>(to[i] - f), opaque);
      }
      x = std::max(x, to[i]);
    }
    run(y, x, area.x1);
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
  settleRows(area.y0, area.y1);
  if (traced && trace_) trace_->mask(coverage, width, height, pitch, x, y, c, clip_);
  uint32_t* pixels = fb_.pixels();
  const size_t w = static_cast<size_t>(fb_.width());
  const int n = area.x1 - area.x0;
  for (int py = area.y0; py < area.y1; ++py) {
    uint32_t* row = pixels + static_cast<size_t>(py) * w + area.x0;
    const uint8_t* src = coverage + static_cast<size_t>(py - y) * static_cast<size_t>(pitch) + (area.x0 - x);
    if (c.a == 255) {
      blendCoverage(row, src, n, c);
    } else {
      scratch_.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
        scratch_[static_cast<size_t>(i)] = static_cast<uint8_t>(div255(src[i] * uint32_t{c.a}));
      blendCoverage(row, scratch_.data(), n, c);
    }
  }
}

}  // namespace eng::render
