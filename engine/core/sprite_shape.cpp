/*
 * Turns a design's sprite entry into a typed SpriteShape, or throws with the place of the fault.
 * parseSpriteShape picks the branch by "shape"; the branch first refuses keys it does not read,
 * then overwrites the struct's defaults with the parameters present. Because of that order a
 * misspelt parameter stops the load instead of silently leaving a default in place.
 */
#include "engine/core/sprite_shape.h"

#include <initializer_list>
#include <stdexcept>

#include "engine/core/design.h"

namespace eng {

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

constexpr std::string_view kIconPrefix = "icon:";

// iconNamed casts an index in this table to Icon, so the order must match the enum: "search" at
// index 3 is Icon::Search. A new icon needs an entry at the same place in both, and a higher
// kIconCount.
constexpr std::array<std::string_view, kIconCount> kIconNames = {"left",     "right", "back", "search", "size",
                                                                 "bookmark", "share", "menu", "close",  "check",
                                                                 "moon",     "sun",   "book", "star",   "grid"};

// The keys one shape reads; any other is a typo.
void onlyKeys(const Json& j, std::initializer_list<std::string_view> keys, const std::string& where) {
  for (auto& [key, value] : j.items()) {
    if (key == "shape") continue;
    bool known = false;
    for (std::string_view k : keys) known = known || key == k;
    if (!known) fail(where, "\"" + key + "\" is not a parameter of this shape");
  }
}

// A missing key leaves out untouched, so the caller's default stands; a present key of another
// type is an error.
void number(const Json& j, const char* key, float& out, const std::string& where) {
  if (!j.contains(key)) return;
  if (!j[key].is_number()) fail(where, std::string("\"") + key + "\" must be a number");
  out = j[key].get<float>();
}

// Starts from the Elevation defaults, so an empty object still gives a shadow.
sprite::Elevation elevation(const Json& j, const std::string& where) {
  const std::string w = where + ": shadow";
  if (!j.is_object()) fail(w, "must be an object");
  onlyKeys(j, {"color", "offset", "blur"}, w);
  sprite::Elevation e;
  if (j.contains("color")) e.color = parseColor(j["color"], w);
  if (j.contains("offset")) {
    const Json& o = j["offset"];
    if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number()) fail(w, "\"offset\" is [x, y]");
    e.offset = Vec2{o[0].get<float>(), o[1].get<float>()};
  }
  number(j, "blur", e.blur, w);
  return e;
}

sprite::Rounded rounded(const Json& j, bool pill, const std::string& where) {
  if (pill)
    onlyKeys(j, {"stroke", "feather", "shadow", "border", "borderColor"}, where);
  else
    onlyKeys(j, {"radius", "stroke", "feather", "shadow", "border", "borderColor"}, where);
  sprite::Rounded r;
  r.pill = pill;
  number(j, "radius", r.radius, where);
  number(j, "stroke", r.stroke, where);
  number(j, "feather", r.feather, where);
  if (j.contains("shadow")) r.shadow = elevation(j["shadow"], where);
  number(j, "border", r.border, where);
  if (j.contains("borderColor")) r.borderColor = parseColor(j["borderColor"], where);
  return r;
}

}  // namespace

const std::array<std::string_view, kIconCount>& iconNames() { return kIconNames; }

std::optional<Icon> iconNamed(std::string_view name) {
  for (size_t i = 0; i < kIconNames.size(); ++i)
    if (kIconNames[i] == name) return static_cast<Icon>(i);
  return std::nullopt;
}

// Repeats the names parseSpriteShape branches on; a new shape must be added in both places.
bool isKnownShape(std::string_view shape) {
  if (shape.starts_with(kIconPrefix)) return iconNamed(shape.substr(kIconPrefix.size())).has_value();
  return shape == "rect" || shape == "rounded" || shape == "pill" || shape == "circle" || shape == "ring" ||
         shape == "shadow";
}

SpriteShape parseSpriteShape(const Json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) fail(where, "needs a \"shape\"");
  const std::string shape = j["shape"].get<std::string>();
  if (shape == "rect") {
    onlyKeys(j, {}, where);
    return sprite::Plain{};
  }
  if (shape == "rounded" || shape == "pill") return rounded(j, shape == "pill", where);
  if (shape == "circle" || shape == "ring") {
    // Both shapes store their line width in stroke but read it from different keys: a ring with
    // "width" 6 gets stroke 6, while "stroke" on a ring is refused.
    const char* key = shape == "ring" ? "width" : "stroke";
    onlyKeys(j, {key}, where);
    sprite::Circle c{shape == "ring", 0};
    number(j, key, c.stroke, where);
    return c;
  }
  if (shape == "shadow") {
    onlyKeys(j, {"radius", "feather"}, where);
    sprite::Shadow s;
    number(j, "radius", s.radius, where);
    number(j, "feather", s.feather, where);
    return s;
  }
  if (shape.starts_with(kIconPrefix)) {
    // Cuts off the five characters of "icon:", so "icon:menu" looks up "menu". The view points
    // into the local shape, which outlives the call.
    const std::optional<Icon> icon = iconNamed(std::string_view(shape).substr(kIconPrefix.size()));
    if (!icon) fail(where, "unknown icon \"" + shape.substr(kIconPrefix.size()) + "\"");
    onlyKeys(j, {"scale", "weight"}, where);
    sprite::Glyph g{*icon};
    number(j, "scale", g.scale, where);
    number(j, "weight", g.weight, where);
    return g;
  }
  // fail never returns, so this path needs no return value.
  fail(where, "unknown shape \"" + shape + "\"");
}

}  // namespace eng
