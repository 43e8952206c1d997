/*
 * Draws icons, rounded cards, circles and soft shadows into a Raster and keeps the costly results
 * between frames. Icons are signed distance functions over a unit square, which rasterizeIcon
 * samples at pixel centres and turns into coverage. SpritePainter::draw picks a branch by shape: a
 * card goes through drawShadow, drawFace and the border in that order, a glyph through iconMask.
 * The three caches stamp entries with draws_, which endFrame advances before pruning, so it
 * belongs after a frame's draws. extent repeats the geometry of draw without drawing, so the two
 * have to change together.
 */
#include "engine/render/sprites.h"

#include "engine/core/saturate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>
#include <variant>

namespace eng::render {

namespace {

struct P {
  float x, y;
};

// --- signed distances in the icon's unit square (y down) ----------------------

float len(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects p on the line through a and b and clamps the result to 0..1, so past an end the
// distance is to that end and the line gets round caps. The ends must differ, since the squared
// length is the divisor.
float segment(P p, P a, P b, float halfWidth) {
  const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
  return len(px - bx * h, py - by * h) - halfWidth;
}

// The union of the segments is the least of their distances, which also rounds the joints. Fewer
// than two points leave d at 1e9, far outside the shape.
float polyline(P p, std::initializer_list<P> pts, float halfWidth) {
  float d = 1e9f;
  const P* prev = nullptr;
  for (const P& q : pts) {
    if (prev) d = std::min(d, segment(p, *prev, q, halfWidth));
    prev = &q;
  }
  return d;
}

float circle(P p, P c, float r) { return len(p.x - c.x, p.y - c.y) - r; }

float ring(P p, P c, float r, float halfWidth) { return std::fabs(len(p.x - c.x, p.y - c.y) - r) - halfWidth; }

// Exact distance to a simple polygon, negative inside.
template <size_t N>
float polygon(P p, const std::array<P, N>& v) {
  float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
  float s = 1;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const float wx = p.x - v[i].x, wy = p.y - v[i].y;
    const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Each edge crossed by a horizontal ray from p flips the sign, and an odd number of flips
    // leaves it negative, inside. An edge takes in its smaller y and leaves out its larger one, so
    // a ray through a corner still gives the right parity.
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A leg of a letter A at height y.
float legX(P apex, P foot, float y) { return apex.x + (foot.x - apex.x) * (y - apex.y) / (foot.y - apex.y); }

// legX puts the bar's ends on the legs themselves. For the small letter of Icon::Size the left end
// at height 0.7 is 0.27 - 0.17 * 0.26 / 0.4 = 0.1595.
float letterA(P p, P apex, P footL, P footR, float barY, float t) {
  float d = polyline(p, {footL, apex, footR}, t);
  return std::min(d, segment(p, P{legX(apex, footL, barY), barY}, P{legX(apex, footR, barY), barY}, t));
}

using IconFn = float (*)(P, float);

struct IconDef {
  Icon icon;
  IconFn fn;
};

// In Icon order; t is the half width of a line.
const IconDef kIcons[] = {
    {Icon::Left,
     [](P p, float t) {
       return polyline(p, {{0.62f, 0.18f}, {0.32f, 0.5f}, {0.62f, 0.82f}}, t);
     }},
    {Icon::Right,
     [](P p, float t) {
       return polyline(p, {{0.38f, 0.18f}, {0.68f, 0.5f}, {0.38f, 0.82f}}, t);
     }},
    {Icon::Back,
     [](P p, float t) {
       return std::min(segment(p, {0.2f, 0.5f}, {0.84f, 0.5f}, t),
                       polyline(p, {{0.48f, 0.2f}, {0.2f, 0.5f}, {0.48f, 0.8f}}, t));
     }},
    {Icon::Search,
     [](P p, float t) {
       return std::min(ring(p, {0.42f, 0.42f}, 0.25f, t), segment(p, {0.61f, 0.61f}, {0.84f, 0.84f}, t * 1.25f));
     }},
    {Icon::Size,
     [](P p, float t) {
       const float small = letterA(p, {0.27f, 0.44f}, {0.1f, 0.84f}, {0.44f, 0.84f}, 0.7f, t * 0.8f);
       const float big = letterA(p, {0.66f, 0.16f}, {0.42f, 0.84f}, {0.9f, 0.84f}, 0.6f, t * 0.9f);
       return std::min(small, big);
     }},
    {Icon::Bookmark,
     [](P p, float) {
       static const std::array<P, 5> v{P{0.27f, 0.12f}, P{0.73f, 0.12f}, P{0.73f, 0.88f}, P{0.5f, 0.68f},
                                       P{0.27f, 0.88f}};
       return polygon(p, v) - 0.02f;
     }},
    {Icon::Share,
     [](P p, float t) {
       const P a{0.72f, 0.2f}, b{0.28f, 0.5f}, c{0.72f, 0.8f};
       float d = std::min({circle(p, a, 0.12f), circle(p, b, 0.12f), circle(p, c, 0.12f)});
       return std::min({d, segment(p, b, a, t * 0.75f), segment(p, b, c, t * 0.75f)});
     }},
    {Icon::Menu,
     [](P p, float t) {
       return std::min({segment(p, {0.16f, 0.27f}, {0.84f, 0.27f}, t), segment(p, {0.16f, 0.5f}, {0.84f, 0.5f}, t),
                        segment(p, {0.16f, 0.73f}, {0.84f, 0.73f}, t)});
     }},
    {Icon::Close,
     [](P p, float t) {
       return std::min(segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, t), segment(p, {0.78f, 0.22f}, {0.22f, 0.78f}, t));
     }},
    {Icon::Check,
     [](P p, float t) {
       return polyline(p, {{0.18f, 0.52f}, {0.41f, 0.75f}, {0.84f, 0.27f}}, t);
     }},
    {Icon::Moon,
     [](P p, float) {
       // Taking the max with a negated distance cuts the second circle out of the first: a point
       // is inside only when it is in the first and outside the second.
       return std::max(circle(p, {0.5f, 0.5f}, 0.37f), -circle(p, {0.7f, 0.34f}, 0.3f));
     }},
    {Icon::Sun,
     [](P p, float t) {
       float d = circle(p, {0.5f, 0.5f}, 0.18f);
       for (int i = 0; i < 8; ++i) {
         const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
         const float cx = std::cos(a), sy = std::sin(a);
         d = std::min(
             d, segment(p, {0.5f + cx * 0.29f, 0.5f + sy * 0.29f}, {0.5f + cx * 0.42f, 0.5f + sy * 0.42f}, t * 0.8f));
       }
       return d;
     }},
    {Icon::Book,
     [](P p, float) {
       static const std::array<P, 4> left{P{0.07f, 0.22f}, P{0.46f, 0.3f}, P{0.46f, 0.86f}, P{0.07f, 0.78f}};
       static const std::array<P, 4> right{P{0.54f, 0.3f}, P{0.93f, 0.22f}, P{0.93f, 0.78f}, P{0.54f, 0.86f}};
       return std::min(polygon(p, left), polygon(p, right)) - 0.015f;
     }},
    {Icon::Star,
     [](P p, float) {
       static const std::array<P, 10> v = [] {
         std::array<P, 10> pts{};
         for (size_t i = 0; i < 10; ++i) {
           // Starts a quarter turn back, which points up as y goes down, and steps by 36 degrees,
           // with outer points at even i and inner ones at odd i. The centre at 0.54 puts the top
           // tip at 0.07 and the lowest tips near 0.92.
           const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
           const float r = i % 2 == 0 ? 0.47f : 0.19f;
           pts[i] = P{0.5f + r * std::cos(a), 0.54f + r * std::sin(a)};
         }
         return pts;
       }();
       return polygon(p, v) - 0.01f;
     }},
    {Icon::Grid,
     [](P p, float) {
       // Nine squares, three by three.
       float d = 1;
       for (int i = 0; i < 3; ++i)
         for (int j = 0; j < 3; ++j) {
           const float cx = 0.22f + 0.28f * static_cast<float>(i), cy = 0.22f + 0.28f * static_cast<float>(j);
           d = std::min(d, std::max(std::fabs(p.x - cx), std::fabs(p.y - cy)) - 0.1f);
         }
       return d;
     }},
};

static_assert(std::size(kIcons) == kIconCount, "every icon has its drawing");

// Indexes by the enum's value, so that value must be below kIconCount. An entry out of its place
// gives null, which rasterizeIcon turns into an empty mask instead of the wrong picture.
IconFn iconFn(Icon icon) {
  const IconDef& d = kIcons[static_cast<size_t>(icon)];
  return d.icon == icon ? d.fn : nullptr;
}

Rgba rgba(Color c) { return Rgba{c.r, c.g, c.b, c.a}; }

// Scales a design colour's alpha by the drawing colour's, so a card that
// fades out takes its shadow and border with it.
Rgba fade(Rgba c, uint8_t alpha) {
  c.a = static_cast<uint8_t>(div255(uint32_t{c.a} * alpha));
  return c;
}

// An outline inside the edge, over the fill.
void drawBorder(Raster& raster, const sprite::Rounded& s, const FRect& rect, float radius, float scale, uint8_t alpha) {
  const float width = s.border * scale;
  if (!(width > 0)) return;
  raster.fillRoundRect(rect, RoundRectStyle{radius, 1, width}, fade(rgba(s.borderColor), alpha));
}

}  // namespace

Mask rasterizeIcon(std::string_view name, float sizePx, float weight) {
  const std::optional<Icon> icon = iconNamed(name);
  return icon ? rasterizeIcon(*icon, sizePx, weight) : Mask{};
}

Mask rasterizeIcon(Icon icon, float sizePx, float weight) {
  Mask m;
  const IconFn fn = iconFn(icon);
  // The negated comparisons also reject a NaN size, before it becomes a dimension.
  if (!fn || !(sizePx >= 1) || !(sizePx <= kMaxIconPx)) return m;
  const int n = static_cast<int>(std::ceil(sizePx));
  m.width = m.height = n;
  m.coverage.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  // Lines get at least about 1.2 px so small icons stay legible.
  const float t = std::max(0.045f * weight, 0.6f / sizePx);
  // The drawing keeps its fractional size and is centred in the whole-pixel mask: for 10.5 px, n
  // is 11 and off is 0.25.
  const float off = (static_cast<float>(n) - sizePx) * 0.5f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const P p{(static_cast<float>(x) + 0.5f - off) / sizePx, (static_cast<float>(y) + 0.5f - off) / sizePx};
      const float d = fn(p, t) * sizePx;
      // A ramp one pixel wide, centred on the edge: half a pixel inside gives 1, the edge itself
      // 0.5 (stored as 128) and half a pixel outside 0.
      const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
      m.coverage[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::lround(cov * 255.0f));
    }
  }
  return m;
}

void faceInterior(const FRect& r, float radius, float feather, IRect (&out)[2]) {
  // Pixels whose centres lie past the soft edge (feather / 2) and past the
  // corners' arcs get the opaque face's full coverage; two pixels more of
  // margin keep the bound safe from rounding. A band across between the
  // corners and one down between them.
  const float side = feather + 2, corner = std::max(radius, feather) + 2;
  auto px = [](float x0, float y0, float x1, float y1) {
    return IRect{pixelCoord(std::ceil(x0)), pixelCoord(std::ceil(y0)), pixelCoord(std::floor(x1)),
                 pixelCoord(std::floor(y1))};
  };
  // For a face of 100 by 40 at the origin with radius 8 and feather 1, side is 3 and corner is 10,
  // so the bands are x 3..97, y 10..30 and x 10..90, y 3..37. Rounding low edges up and high edges
  // down can only shrink them.
  out[0] = px(r.x0 + side, r.y0 + corner, r.x1 - side, r.y1 - corner);
  out[1] = px(r.x0 + corner, r.y0 + side, r.x1 - corner, r.y1 - side);
  for (IRect& k : out)
    if (k.empty()) k = IRect{};
}

// On a miss the mask is made at the key's rounded size and weight, so draws that round alike get
// the same mask whichever came first. The reference points into the map and holds until endFrame
// prunes the entry.
const Mask& SpritePainter::iconMask(Icon icon, int size4, int weight100) {
  Key key{icon, size4, weight100};
  auto it = masks_.find(key);
  if (it == masks_.end())
    it = masks_
             .emplace(key, Cached{rasterizeIcon(icon, static_cast<float>(size4) / 4.0f,
                                                static_cast<float>(weight100) / 100.0f),
                                  CacheUse{draws_}})
             .first;
  it->second.use.at = draws_;
  return it->second.mask;
}

void SpritePainter::drawShadow(Raster& raster, const FRect& r, const RoundRectStyle& style, Rgba c,
                               const IRect (&covered)[2]) {
  if (c.a == 0) return;
  if (!(style.feather > 1)) return raster.fillRoundRect(r, style, c);
  // Made where the card lies within a pixel, next to the origin, and laid
  // at its place: a card scrolled by whole rows lays the same opacities.
  const float fx = std::floor(r.x0), fy = std::floor(r.y0);
  const int dx = static_cast<int>(fx), dy = static_cast<int>(fy);
  // A card at x0 = 10.25 is made at 0.25 with dx = 10, and the same card at 37.25 finds that entry
  // again.
  const FRect at{r.x0 - fx, r.y0 - fy, r.x1 - fx, r.y1 - fy};
  const IRect drawn = raster.passClip();
  const IRect clip{drawn.x0 - dx, drawn.y0 - dy, drawn.x1 - dx, drawn.y1 - dy};
  // Of the colour only alpha is in the key: shadows of different hues and equal alpha share their
  // opacities, and the hue is applied when they are blended.
  const ShadowKey key{at.x0, at.y0, at.x1, at.y1, style.radius, style.feather, c.a};
  auto it = shadows_.find(key);
  if (it == shadows_.end()) {
    it =
        shadows_.emplace(key, CachedShadow{Raster::softRoundRect(at, style, c.a, &clip), clip, CacheUse{draws_}}).first;
  } else if (!(it->second.within.intersect(clip) == clip)) {
    // Wanted again: made whole, once.
    it->second.within = IRect{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    // No clip is passed this time, so the whole shadow is made, and the wide bounds just set in
    // within keep later draws from making it again.
    it->second.opacities = Raster::softRoundRect(at, style, c.a);
  }
  it->second.use.at = draws_;
  raster.blendOpacities(it->second.opacities, c, covered, dx, dy);
}

void SpritePainter::drawFace(Raster& raster, const FRect& r, const RoundRectStyle& style, Rgba c) {
  // A big face is mostly its inside, which the direct fill takes as plain
  // spans already: keeping its opacities would cost more than it saves.
  constexpr float kMaxFacePixels = 512 * 512;
  const float grown = std::max(style.feather, 1.0f) + 2;
  // Strokes, square hard-edged faces and big ones are filled directly. With feather 1, grown is 3:
  // a face of 600 by 400 gives 603 * 403 = 243009 and may be kept, while 512 by 512 gives 515 *
  // 515 = 265225, over the limit of 262144.
  if (c.a == 0 || style.stroke > 0 || !(style.radius >= 0.5f || style.feather > 1) ||
      !((r.width() + grown) * (r.height() + grown) <= kMaxFacePixels))
    return raster.fillRoundRect(r, style, c);
  // Made where the face lies within a pixel, as fillRoundRect works it out,
  // so either way gives the same bytes.
  const float fx = std::floor(r.x0), fy = std::floor(r.y0);
  const FRect at{r.x0 - fx, r.y0 - fy, r.x1 - fx, r.y1 - fy};
  // The empty record left by the first draw is what lets the second one know it is the second. It
  // is stamped before the early return below, so it counts as used although it holds no opacities
  // yet.
  auto [it, fresh] = faces_.try_emplace(ShadowKey{at.x0, at.y0, at.x1, at.y1, style.radius, style.feather, c.a});
  CachedFace& face = it->second;
  face.use.at = draws_;
  if (fresh) return raster.fillRoundRect(r, style, c);
  if (!face.made) {
    face.opacities = Raster::softRoundRect(at, style, c.a);
    face.made = true;
  }
  IRect inside[2] = {};
  // Only an opaque face has an inside that plain colour can fill; for a translucent one both
  // rectangles stay empty. They come from r, in device pixels, while the opacities lie next to the
  // origin and are shifted by fx and fy.
  if (c.a == 255) faceInterior(r, style.radius, std::max(style.feather, 1.0f), inside);
  raster.blendOpacities(face.opacities, c, inside, pixelCoord(fx), pixelCoord(fy), Raster::Covered::Fill);
}

void SpritePainter::endFrame() {
  // Advanced first, so an entry used in the frame just ended is one step old when pruned.
  ++draws_;
  pruneStale(masks_, draws_);
  pruneStale(shadows_, draws_);
  pruneStale(faces_, draws_);
}

IRect SpritePainter::extent(const SpriteShape* shape, const FRect& rect, float scale) {
  auto grown = [](const FRect& r, float by) { return FRect{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}.bounds(); };
  auto unite = [](const IRect& a, const IRect& b) {
    return IRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  };
  if (!shape) return grown(rect, 1);
  const float cx = (rect.x0 + rect.x1) * 0.5f, cy = (rect.y0 + rect.y1) * 0.5f;
  if (const auto* s = std::get_if<sprite::Rounded>(shape)) {
    // Half of the soft edge lies outside the rect, and one more pixel takes in rounding. The
    // border lies inside and needs no room.
    IRect e = grown(rect, std::max(1.0f, s->feather * scale) * 0.5f + 1);
    if (s->shadow) {
      const sprite::Elevation& sh = *s->shadow;
      const float blur = std::max(1.0f, sh.blur * scale);
      const FRect r{rect.x0 + sh.offset.x * scale, rect.y0 - sh.offset.y * scale, rect.x1 + sh.offset.x * scale,
                    rect.y1 - sh.offset.y * scale};
      e = unite(e, grown(r, blur * 0.5f + 1));
    }
    return e;
  }
  if (const auto* sh = std::get_if<sprite::Shadow>(shape)) return grown(rect, std::max(1.0f, sh->feather * scale) + 1);
  if (const auto* g = std::get_if<sprite::Glyph>(shape)) {
    // A scale of up to 4 can take a glyph well past its rect, so the box is built from the centre.
    // Two pixels allow for the rounding of size and place: a 24 by 30 rect at scale 1 gives 12 + 2
    // = 14 each way.
    const float half = std::min(rect.width(), rect.height()) * std::clamp(g->scale, 0.05f, 4.0f) * 0.5f + 2;
    return FRect{cx - half, cy - half, cx + half, cy + half}.bounds();
  }
  return grown(rect, 1);  // a circle lies within the rect
}

void SpritePainter::draw(Raster& raster, const SpriteShape& shape, const FRect& rect, float scale, Rgba tint) {
  const float w = rect.width(), h = rect.height();
  if (!(w > 0) || !(h > 0) || tint.a == 0) return;
  const float cx = (rect.x0 + rect.x1) * 0.5f, cy = (rect.y0 + rect.y1) * 0.5f;
  if (const auto* s = std::get_if<sprite::Rounded>(&shape)) {
    const float radius = s->pill ? std::min(w, h) * 0.5f : s->radius * scale;
    if (s->shadow) {
      // A soft copy of the shape under it (offset in canvas units, y up).
      const sprite::Elevation& sh = *s->shadow;
      const float blur = std::max(1.0f, sh.blur * scale);
      const float ox = sh.offset.x * scale, oy = sh.offset.y * scale;
      IRect covered[2] = {};
      // Shadow pixels may be skipped only where the face is sure to paint over them. A translucent
      // tint lets them show and a stroke leaves the middle open, so both cases keep the rectangles
      // empty. They follow the face's rect, not the shifted shadow.
      if (tint.a == 255 && !(s->stroke > 0)) faceInterior(rect, radius, std::max(1.0f, s->feather * scale), covered);
      drawShadow(raster, FRect{rect.x0 + ox, rect.y0 - oy, rect.x1 + ox, rect.y1 - oy},
                 RoundRectStyle{radius + blur * 0.25f, blur, 0}, fade(rgba(sh.color), tint.a), covered);
    }
    drawFace(raster, rect, RoundRectStyle{radius, std::max(1.0f, s->feather * scale), s->stroke * scale}, tint);
    drawBorder(raster, *s, rect, radius, scale, tint.a);
  } else if (const auto* c = std::get_if<sprite::Circle>(&shape)) {
    const float r = std::min(w, h) * 0.5f;
    const FRect sq{cx - r, cy - r, cx + r, cy + r};
    const float stroke = c->stroke * scale;
    // A stroke of 0 fills the disc, so a ring without one gets 0.24 of its radius: 6 px for a
    // radius of 25.
    raster.fillRoundRect(sq, RoundRectStyle{r, 1, c->ring && stroke <= 0 ? r * 0.24f : stroke}, tint);
  } else if (const auto* sh = std::get_if<sprite::Shadow>(&shape)) {
    const float feather = std::max(1.0f, sh->feather * scale);
    raster.fillRoundRect(rect, RoundRectStyle{sh->radius * scale + feather * 0.5f, feather, 0}, tint);
  } else if (const auto* g = std::get_if<sprite::Glyph>(&shape)) {
    const float side = std::min(w, h) * std::clamp(g->scale, 0.05f, 4.0f);
    // Rounding to quarter pixels lets nearly equal sizes share a mask: 18.3 px gives 73, drawn as
    // 18.25 px. Saturating keeps a huge side within an int until the range test.
    const int size4 = saturatingInt(std::round(side * 4.0));
    // The same range as in rasterizeIcon, 1 px to kMaxIconPx, so no empty mask for a refused size
    // enters the cache.
    if (size4 < 4 || size4 > 4 * static_cast<int>(kMaxIconPx)) return;
    const int weight100 = static_cast<int>(std::lround(std::clamp(g->weight, 0.1f, 5.0f) * 100));
    const Mask& m = iconMask(g->icon, size4, weight100);
    const int x = roundedPixel(cx - static_cast<float>(m.width) * 0.5f);
    const int y = roundedPixel(cy - static_cast<float>(m.height) * 0.5f);
    raster.blitMask(m, x, y, tint);
  } else {
    raster.fillRect(rect, tint);
  }
}

}  // namespace eng::render
