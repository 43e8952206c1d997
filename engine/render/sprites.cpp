#include "engine/render/sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace eng::render {

namespace {

struct P {
  float x, y;
};

// --- signed distances in the icon's unit square (y down) ----------------------

float len(float x, float y) { return std::sqrt(x * x + y * y); }

float segment(P p, P a, P b, float halfWidth) {
  const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
  return len(px - bx * h, py - by * h) - halfWidth;
}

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
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A leg of a letter A at height y.
float legX(P apex, P foot, float y) { return apex.x + (foot.x - apex.x) * (y - apex.y) / (foot.y - apex.y); }

float letterA(P p, P apex, P footL, P footR, float barY, float t) {
  float d = polyline(p, {footL, apex, footR}, t);
  return std::min(d, segment(p, P{legX(apex, footL, barY), barY}, P{legX(apex, footR, barY), barY}, t));
}

using IconFn = float (*)(P, float);

struct Icon {
  const char* name;
  IconFn fn;
};

// t is the half width of a line.
const Icon kIcons[] = {
    {"left", [](P p, float t) { return polyline(p, {{0.62f, 0.18f}, {0.32f, 0.5f}, {0.62f, 0.82f}}, t); }},
    {"right", [](P p, float t) { return polyline(p, {{0.38f, 0.18f}, {0.68f, 0.5f}, {0.38f, 0.82f}}, t); }},
    {"back",
     [](P p, float t) {
       return std::min(segment(p, {0.2f, 0.5f}, {0.84f, 0.5f}, t),
                       polyline(p, {{0.48f, 0.2f}, {0.2f, 0.5f}, {0.48f, 0.8f}}, t));
     }},
    {"search",
     [](P p, float t) {
       return std::min(ring(p, {0.42f, 0.42f}, 0.25f, t), segment(p, {0.61f, 0.61f}, {0.84f, 0.84f}, t * 1.25f));
     }},
    {"size",
     [](P p, float t) {
       const float small = letterA(p, {0.27f, 0.44f}, {0.1f, 0.84f}, {0.44f, 0.84f}, 0.7f, t * 0.8f);
       const float big = letterA(p, {0.66f, 0.16f}, {0.42f, 0.84f}, {0.9f, 0.84f}, 0.6f, t * 0.9f);
       return std::min(small, big);
     }},
    {"bookmark",
     [](P p, float) {
       static const std::array<P, 5> v{P{0.27f, 0.12f}, P{0.73f, 0.12f}, P{0.73f, 0.88f}, P{0.5f, 0.68f},
                                       P{0.27f, 0.88f}};
       return polygon(p, v) - 0.02f;
     }},
    {"share",
     [](P p, float t) {
       const P a{0.72f, 0.2f}, b{0.28f, 0.5f}, c{0.72f, 0.8f};
       float d = std::min({circle(p, a, 0.12f), circle(p, b, 0.12f), circle(p, c, 0.12f)});
       return std::min({d, segment(p, b, a, t * 0.75f), segment(p, b, c, t * 0.75f)});
     }},
    {"menu",
     [](P p, float t) {
       return std::min({segment(p, {0.16f, 0.27f}, {0.84f, 0.27f}, t), segment(p, {0.16f, 0.5f}, {0.84f, 0.5f}, t),
                        segment(p, {0.16f, 0.73f}, {0.84f, 0.73f}, t)});
     }},
    {"close",
     [](P p, float t) {
       return std::min(segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, t), segment(p, {0.78f, 0.22f}, {0.22f, 0.78f}, t));
     }},
    {"check", [](P p, float t) { return polyline(p, {{0.18f, 0.52f}, {0.41f, 0.75f}, {0.84f, 0.27f}}, t); }},
    {"moon",
     [](P p, float) { return std::max(circle(p, {0.5f, 0.5f}, 0.37f), -circle(p, {0.7f, 0.34f}, 0.3f)); }},
    {"sun",
     [](P p, float t) {
       float d = circle(p, {0.5f, 0.5f}, 0.18f);
       for (int i = 0; i < 8; ++i) {
         const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
         const float cx = std::cos(a), sy = std::sin(a);
         d = std::min(d, segment(p, {0.5f + cx * 0.29f, 0.5f + sy * 0.29f}, {0.5f + cx * 0.42f, 0.5f + sy * 0.42f},
                                 t * 0.8f));
       }
       return d;
     }},
    {"book",
     [](P p, float) {
       static const std::array<P, 4> left{P{0.07f, 0.22f}, P{0.46f, 0.3f}, P{0.46f, 0.86f}, P{0.07f, 0.78f}};
       static const std::array<P, 4> right{P{0.54f, 0.3f}, P{0.93f, 0.22f}, P{0.93f, 0.78f}, P{0.54f, 0.86f}};
       return std::min(polygon(p, left), polygon(p, right)) - 0.015f;
     }},
    {"star",
     [](P p, float) {
       static const std::array<P, 10> v = [] {
         std::array<P, 10> pts{};
         for (size_t i = 0; i < 10; ++i) {
           const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
           const float r = i % 2 == 0 ? 0.47f : 0.19f;
           pts[i] = P{0.5f + r * std::cos(a), 0.54f + r * std::sin(a)};
         }
         return pts;
       }();
       return polygon(p, v) - 0.01f;
     }},
};

const Icon* findIcon(std::string_view name) {
  for (const Icon& i : kIcons)
    if (name == i.name) return &i;
  return nullptr;
}

constexpr std::string_view kIconPrefix = "icon:";

float param(const Json& params, const char* key, float fallback) {
  if (!params.is_object() || !params.contains(key) || !params[key].is_number()) return fallback;
  return params[key].get<float>();
}

Rgba colorParam(const Json& params, const char* key, Rgba fallback) {
  if (!params.is_object() || !params.contains(key)) return fallback;
  const Json& c = params[key];
  if (!c.is_array() || c.size() < 3 || c.size() > 4) return fallback;
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < c.size(); ++i) {
    if (!c[i].is_number_integer()) return fallback;
    v[i] = static_cast<uint8_t>(std::clamp(c[i].get<int>(), 0, 255));
  }
  return Rgba{v[0], v[1], v[2], v[3]};
}

// Scales a design colour's alpha by the drawing colour's, so a card that
// fades out takes its shadow and border with it.
Rgba fade(Rgba c, uint8_t alpha) {
  c.a = static_cast<uint8_t>(div255(uint32_t{c.a} * alpha));
  return c;
}

// "shadow": {"color": [r, g, b, a], "offset": [x, y], "blur": b}: a soft
// copy of the shape under it (offset in canvas units, y up).
void drawElevation(Raster& raster, const Json& p, const FRect& rect, float radius, float scale, uint8_t alpha) {
  if (!p.is_object() || !p.contains("shadow") || !p["shadow"].is_object()) return;
  const Json& sh = p["shadow"];
  const Rgba c = fade(colorParam(sh, "color", Rgba{0, 0, 0, 60}), alpha);
  float ox = 0, oy = -4;
  if (sh.contains("offset") && sh["offset"].is_array() && sh["offset"].size() == 2 && sh["offset"][0].is_number() &&
      sh["offset"][1].is_number()) {
    ox = sh["offset"][0].get<float>();
    oy = sh["offset"][1].get<float>();
  }
  const float blur = std::max(1.0f, param(sh, "blur", 16) * scale);
  const FRect r{rect.x0 + ox * scale, rect.y0 - oy * scale, rect.x1 + ox * scale, rect.y1 - oy * scale};
  raster.fillRoundRect(r, RoundRectStyle{radius + blur * 0.25f, blur, 0}, c);
}

// "border": width and "borderColor": an outline inside the edge, over the fill.
void drawBorder(Raster& raster, const Json& p, const FRect& rect, float radius, float scale, uint8_t alpha) {
  const float width = param(p, "border", 0) * scale;
  if (!(width > 0)) return;
  raster.fillRoundRect(rect, RoundRectStyle{radius, 1, width}, fade(colorParam(p, "borderColor", Rgba{0, 0, 0, 40}), alpha));
}

}  // namespace

const std::vector<std::string>& iconNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Icon& i : kIcons) n.emplace_back(i.name);
    return n;
  }();
  return names;
}

bool isKnownShape(std::string_view shape) {
  if (shape.starts_with(kIconPrefix)) return findIcon(shape.substr(kIconPrefix.size())) != nullptr;
  return shape == "rect" || shape == "rounded" || shape == "pill" || shape == "circle" || shape == "ring" ||
         shape == "shadow";
}

Mask rasterizeIcon(std::string_view name, float sizePx, float weight) {
  Mask m;
  const Icon* icon = findIcon(name);
  if (!icon || !(sizePx >= 1)) return m;
  const int n = static_cast<int>(std::ceil(sizePx));
  m.width = m.height = n;
  m.coverage.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  // Lines get at least about 1.2 px so small icons stay legible.
  const float t = std::max(0.045f * weight, 0.6f / sizePx);
  const float off = (static_cast<float>(n) - sizePx) * 0.5f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const P p{(static_cast<float>(x) + 0.5f - off) / sizePx, (static_cast<float>(y) + 0.5f - off) / sizePx};
      const float d = icon->fn(p, t) * sizePx;
      const float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
      m.coverage[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::lround(cov * 255.0f));
    }
  }
  return m;
}

const Mask& SpritePainter::iconMask(const std::string& name, int size4, int weight100) {
  Key key{name, size4, weight100};
  auto it = masks_.find(key);
  if (it == masks_.end())
    it = masks_
             .emplace(key, Cached{rasterizeIcon(name, static_cast<float>(size4) / 4.0f,
                                                static_cast<float>(weight100) / 100.0f)})
             .first;
  it->second.used = true;
  return it->second.mask;
}

void SpritePainter::endFrame() {
  for (auto it = masks_.begin(); it != masks_.end();) {
    if (!it->second.used) {
      it = masks_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void SpritePainter::draw(Raster& raster, const SpriteAsset& sprite, const FRect& rect, float scale, Rgba tint) {
  const std::string& shape = sprite.shape;
  const Json& p = sprite.params;
  const float w = rect.width(), h = rect.height();
  if (!(w > 0) || !(h > 0) || tint.a == 0) return;
  const float cx = (rect.x0 + rect.x1) * 0.5f, cy = (rect.y0 + rect.y1) * 0.5f;
  if (shape == "rounded" || shape == "pill") {
    const float radius = shape == "pill" ? std::min(w, h) * 0.5f : param(p, "radius", 16) * scale;
    drawElevation(raster, p, rect, radius, scale, tint.a);
    raster.fillRoundRect(rect,
                         RoundRectStyle{radius, std::max(1.0f, param(p, "feather", 0) * scale), param(p, "stroke", 0) * scale},
                         tint);
    drawBorder(raster, p, rect, radius, scale, tint.a);
  } else if (shape == "circle" || shape == "ring") {
    const float r = std::min(w, h) * 0.5f;
    const FRect sq{cx - r, cy - r, cx + r, cy + r};
    const float stroke = shape == "ring" ? param(p, "width", 0) * scale : param(p, "stroke", 0) * scale;
    raster.fillRoundRect(sq, RoundRectStyle{r, 1, shape == "ring" && stroke <= 0 ? r * 0.24f : stroke}, tint);
  } else if (shape == "shadow") {
    const float feather = std::max(1.0f, param(p, "feather", 24) * scale);
    raster.fillRoundRect(rect, RoundRectStyle{param(p, "radius", 16) * scale + feather * 0.5f, feather, 0}, tint);
  } else if (shape.starts_with(kIconPrefix) && findIcon(std::string_view(shape).substr(kIconPrefix.size()))) {
    const float side = std::min(w, h) * std::clamp(param(p, "scale", 1), 0.05f, 4.0f);
    const int size4 = static_cast<int>(std::lround(side * 4));
    if (size4 < 4 || size4 > 4 * 4096) return;
    const int weight100 = static_cast<int>(std::lround(std::clamp(param(p, "weight", 1), 0.1f, 5.0f) * 100));
    const Mask& m = iconMask(shape.substr(kIconPrefix.size()), size4, weight100);
    const int x = static_cast<int>(std::lround(cx - static_cast<float>(m.width) * 0.5f));
    const int y = static_cast<int>(std::lround(cy - static_cast<float>(m.height) * 0.5f));
    raster.blitMask(m, x, y, tint);
  } else {
    // "rect", and any shape this build does not know: the plain rectangle.
    raster.fillRect(rect, tint);
  }
}

}  // namespace eng::render
