#pragma once
// The sprites that designs name, as typed shapes: read once when the assets
// load (a typo is refused there, like any other design fault), so drawing
// never looks at design data. Lengths are in canvas units.
//   "rect"                      the plain rectangle
//   "rounded"  radius, stroke   rounded rectangle (outline only with stroke)
//   "pill"     stroke           rounded rectangle with half-height corners
//              both also take "feather" (edge softness), "shadow":
//              {"color", "offset", "blur"} (a soft copy under the shape) and
//              "border" + "borderColor"
//   "circle"   stroke           the largest circle centred in the rect
//   "ring"     width            circle outline (default width 12% of the size)
//   "shadow"   radius, feather  soft rounded rectangle, for drop shadows
//   "icon:<name>" scale, weight  a vector icon in the centred square of
//              min(w, h) * scale; weight scales its line width
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/json.h"

#include "engine/core/types.h"

namespace eng {

enum class Icon : uint8_t {
  Left,
  Right,
  Back,
  Search,
  Size,
  Bookmark,
  Share,
  Menu,
  Close,
  Check,
  Moon,
  Sun,
  Book,
  Star,
  Grid
};
inline constexpr size_t kIconCount = 15;

// The names designs give the icons after "icon:", in Icon order.
const std::array<std::string_view, kIconCount>& iconNames();
std::optional<Icon> iconNamed(std::string_view name);

namespace sprite {

struct Plain {};

// A soft copy of the shape under it; offset y up.
struct Elevation {
  Color color{0, 0, 0, 60};
  Vec2 offset{0, -4};
  float blur = 16;
};

struct Rounded {
  bool pill = false;  // corners of half the height; no radius of its own
  float radius = 16;
  float feather = 0;
  float stroke = 0;  // 0: filled
  std::optional<Elevation> shadow;
  float border = 0;  // an outline inside the edge, over the fill
  Color borderColor{0, 0, 0, 40};
};

struct Circle {
  bool ring = false;
  float stroke = 0;  // a ring's "width"; 0 on a ring: 12% of the size
};

struct Shadow {
  float radius = 16;
  float feather = 24;
};

struct Glyph {
  Icon icon = Icon::Left;
  float scale = 1;
  float weight = 1;
};

}  // namespace sprite

using SpriteShape = std::variant<sprite::Plain, sprite::Rounded, sprite::Circle, sprite::Shadow, sprite::Glyph>;

// Reads one sprite entry ({"shape": ..., parameters}); throws
// std::runtime_error naming `where` for an unknown shape, icon or key, or a
// parameter of the wrong type.
SpriteShape parseSpriteShape(const Json& j, const std::string& where);

// Whether `shape` names a shape this build draws ("rounded", "icon:menu"...).
bool isKnownShape(std::string_view shape);

}  // namespace eng
