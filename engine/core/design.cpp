/*
 * Turns JSON design data into named font, material and sprite assets, and gives scripts checked
 * access to their own design fields. Assets::load fills three maps, which the DesignFields getters
 * then consult, so the assets a field names must be loaded before the field is read. Bad data
 * raises an exception whose text starts with the caller's location string, extended on the way
 * down with the entry at fault. The face of a label comes from labelFace, which loadFaces also
 * uses to load fonts ahead of the first frame.
 */
#include "engine/core/design.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "engine/core/enum_names.h"
#include "engine/core/saturate.h"

namespace eng {

namespace {
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

Vec2 parseVec2(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) fail(where, "expected [x, y]");
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}
}  // namespace

// The unsigned test comes first because is_number_integer() also holds for unsigned numbers, and
// one above the int64 range would turn negative if read as signed. Example: 3000000000 gives
// 2147483647.
int designInt(const Json& v) {
  // Read through typed pointers: the library's get<> trips GCC's null-dereference check under TSan.
  if (v.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT_MAX));
  if (v.is_number_integer()) return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT_MIN, INT_MAX));
  if (v.is_number_float()) return saturatingInt(v.get<double>());
  throw JsonTypeError(std::string("type must be number, but is ") + v.type_name());
}

text::Style parseFontStyle(const std::string& s, const std::string& where) {
  return parseNamed(kFontStyleNames, s, "font style", where);
}

// Goes through the four styles, and within each through the default family and then the font
// assets. The returned ids are dropped: the calls matter for their loading and for the exception a
// bad face raises, which is rethrown with the asset's name in front.
void Assets::loadFaces(text::Fonts& fonts,
                       const std::function<bool(std::string_view family, text::Style style)>& later) const {
  constexpr text::Style kStyles[] = {text::Style::Normal, text::Style::Bold, text::Style::Italic,
                                     text::Style::BoldItalic};
  for (const text::Style style : kStyles) {
    try {
      (void)labelFace(fonts, nullptr, style);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("the default font: ") + e.what());
    }
    for (const auto& [name, asset] : fonts_) {
      if (asset.optional) continue;
      // Asked with the label style and the asset style combined exactly as labelFace combines
      // them. The two must stay alike, or the host would be asked about a different face than the
      // one loaded below.
      if (later &&
          later(asset.family, static_cast<text::Style>(static_cast<int>(style) | static_cast<int>(asset.style))))
        continue;
      try {
        (void)labelFace(fonts, &asset, style);
      } catch (const std::exception& e) {
        throw std::runtime_error("font asset \"" + name + "\": " + e.what());
      }
    }
  }
}

text::FaceId labelFace(text::Fonts& fonts, const FontAsset* asset, text::Style own) {
  if (!asset) return fonts.face(kDefaultFontFamily, own);
  return fonts.face(asset->family, static_cast<text::Style>(static_cast<int>(own) | static_cast<int>(asset->style)));
}

// The array starts opaque white, so a missing fourth component leaves alpha at 255: [200, 0, 0]
// becomes (200, 0, 0, 255).
Color parseColor(const Json& j, const std::string& where) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(where, "a colour is [r, g, b] or [r, g, b, a] in bytes");
  int v[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < j.size(); ++i) {
    // The range is checked before the narrowing to bytes below, which would wrap 256 to 0. As
    // designInt saturates, a huge number also fails here instead of wrapping into range. A number
    // written as 1.0 is refused, since it is not an integer in JSON.
    if (!j[i].is_number_integer() || designInt(j[i]) < 0 || designInt(j[i]) > 255)
      fail(where, "colour components are whole numbers 0..255");
    v[i] = designInt(j[i]);
  }
  return Color{static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
               static_cast<uint8_t>(v[3])};
}

// Each section may be absent. Repeated calls add to the maps, and an entry with a known name
// replaces the earlier one. Entries stored before a failure stay.
void Assets::load(const Json& j, const std::string& where) {
  if (!j.is_object()) fail(where, "assets must be an object");
  if (j.contains("fonts")) {
    for (auto& [name, f] : j["fonts"].items()) {
      std::string w = where + ": font \"" + name + "\"";
      if (!f.contains("family") || !f["family"].is_string()) fail(w, "needs a \"family\"");
      if (f.contains("optional") && !f["optional"].is_boolean()) fail(w, "\"optional\" is true or false");
      fonts_[name] = FontAsset{f["family"].get<std::string>(), parseFontStyle(f.value("style", "normal"), w),
                               f.value("optional", false)};
    }
  }
  if (j.contains("materials")) {
    for (auto& [name, m] : j["materials"].items()) {
      std::string w = where + ": material \"" + name + "\"";
      // Keys that are absent keep the defaults of FontMaterial, so an empty material draws a white
      // face with no outline or shadow.
      FontMaterial mat;
      if (m.contains("face")) mat.face = parseColor(m["face"], w);
      if (m.contains("outline")) mat.outline = parseColor(m["outline"], w);
      mat.outlineWidth = m.value("outlineWidth", 0.0f);
      if (m.contains("shadow")) mat.shadow = parseColor(m["shadow"], w);
      if (m.contains("shadowOffset")) mat.shadowOffset = parseVec2(m["shadowOffset"], w);
      materials_[name] = mat;
    }
  }
  if (j.contains("sprites")) {
    for (auto& [name, s] : j["sprites"].items()) {
      std::string w = where + ": sprite \"" + name + "\"";
      sprites_[name] = SpriteAsset{parseSpriteShape(s, w)};
    }
  }
}

// Null for an unknown name. The pointer leads into the map, whose nodes do not move when other
// entries are added.
const FontAsset* Assets::font(const std::string& name) const {
  auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : &it->second;
}
const FontMaterial* Assets::material(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}
const SpriteAsset* Assets::sprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

bool DesignFields::has(const std::string& key) const { return fields_.is_object() && fields_.contains(key); }

// Reading a missing key of a const Json is undefined, so presence is checked before the lookup.
const Json& DesignFields::value(const std::string& key) const {
  if (!has(key)) fail(where_, "design field \"" + key + "\" is not set");
  return fields_[key];
}

// Returns the name, not the asset, after checking that the asset exists.
std::string DesignFields::fontAsset(const std::string& key) const {
  const Json& v = value(key);
  if (!v.is_string() || !assets_.font(v.get<std::string>())) fail(where_, "field \"" + key + "\" names no font asset");
  return v.get<std::string>();
}

std::string DesignFields::fontMaterial(const std::string& key) const {
  const Json& v = value(key);
  if (!v.is_string() || !assets_.material(v.get<std::string>()))
    fail(where_, "field \"" + key + "\" names no font material");
  return v.get<std::string>();
}

std::string DesignFields::sprite(const std::string& key) const {
  const Json& v = value(key);
  if (!v.is_string() || !assets_.sprite(v.get<std::string>())) fail(where_, "field \"" + key + "\" names no sprite");
  return v.get<std::string>();
}

// The fallback covers only an absent key; a value of the wrong type is still a design fault.
std::string DesignFields::string(const std::string& key, const std::string& fallback) const {
  if (!has(key)) return fallback;
  const Json& v = fields_[key];
  if (!v.is_string()) fail(where_, "field \"" + key + "\" must be a string");
  return v.get<std::string>();
}

int DesignFields::integer(const std::string& key, int fallback) const {
  if (!has(key)) return fallback;
  const Json& v = fields_[key];
  // Floats are refused here, even 2.0, although designInt would convert them.
  if (!v.is_number_integer()) fail(where_, "field \"" + key + "\" must be a whole number");
  return designInt(v);
}

}  // namespace eng
