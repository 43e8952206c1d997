#pragma once
// Design data: the assets that pages name (font assets, font materials,
// sprites) and the design fields that pages give their scripts.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/sprite_shape.h"
#include "engine/core/types.h"
#include "engine/platform/json.h"
#include "engine/text/fonts.h"

namespace eng {

struct FontAsset {
  std::string family;  // e.g. "DejaVuSerif"
  text::Style style = text::Style::Normal;
  // A face a host may lack (it is not loaded up front): whoever shows it
  // checks that it loads first.
  bool optional = false;
};

// A small text style of our own: face colour (multiplies the label colour),
// an outline and a drop shadow, all honoured by the renderer.
struct FontMaterial {
  Color face{255, 255, 255, 255};
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;  // canvas units
  Color shadow{0, 0, 0, 0};
  Vec2 shadowOffset{0, 0};
};

// A sprite drawn in code.
struct SpriteAsset {
  SpriteShape shape;
};

class Assets {
 public:
  // Reads {"fonts": {...}, "materials": {...}, "sprites": {...}}; throws
  // std::runtime_error naming `where` and the entry on bad data.
  void load(const Json& j, const std::string& where);

  const FontAsset* font(const std::string& name) const;
  // Loads every face a label can ask for (the default family and each font
  // asset's but the optional ones, in every style), so that a missing or broken font file is a
  // start-up error rather than a fault in the middle of a frame. Throws
  // std::runtime_error naming the asset and the file. A face `later` names
  // (one a host brings after the start) is left out: it loads when first
  // drawn.
  void loadFaces(text::Fonts& fonts,
                 const std::function<bool(std::string_view family, text::Style style)>& later = {}) const;
  const FontMaterial* material(const std::string& name) const;
  const SpriteAsset* sprite(const std::string& name) const;

 private:
  std::map<std::string, FontAsset> fonts_;
  std::map<std::string, FontMaterial> materials_;
  std::map<std::string, SpriteAsset> sprites_;
};

// The design fields of one script on one object. Getters throw
// std::runtime_error (a design fault, reported with the page and object)
// when a field is missing or names an unknown asset.
class DesignFields {
 public:
  DesignFields(const Json& fields, const Assets& assets, std::string where)
      : fields_(fields), assets_(assets), where_(std::move(where)) {}

  bool has(const std::string& key) const;
  std::string fontAsset(const std::string& key) const;
  std::string fontMaterial(const std::string& key) const;
  std::string sprite(const std::string& key) const;
  std::string string(const std::string& key, const std::string& fallback = {}) const;
  int integer(const std::string& key, int fallback = 0) const;

 private:
  const Json& value(const std::string& key) const;
  const Json& fields_;
  const Assets& assets_;
  std::string where_;
};

// The one rule that picks a label's face: the family and style of its font
// asset (kDefaultFontFamily when it names none) with the label's own style
// added, so bold on a bold asset stays bold. The layout pass, the renderer
// and the hosts' overlays all choose through it, so what is measured is
// what is drawn.
inline constexpr std::string_view kDefaultFontFamily = "DejaVuSans";
text::FaceId labelFace(text::Fonts& fonts, const FontAsset* asset, text::Style own);

Color parseColor(const Json& j, const std::string& where);
// A number of a design as an int: integers beyond the int range and floats
// (truncated) saturate, where a plain conversion would wrap or be undefined.
// Anything but a number is refused as by Json::get<int>() (a JsonTypeError).
int designInt(const Json& v);
// "normal", "bold", "italic" or "boldItalic".
text::Style parseFontStyle(const std::string& s, const std::string& where);

}  // namespace eng
