// Building a page's objects from its design data.
#include <stdexcept>

#include "engine/core/engine.h"

namespace eng {

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

Vec2 vec2(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y]");
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}

Vec3 vec3(const Json& j, const std::string& where) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) fail(where, "expected [x, y] or [x, y, z]");
  return Vec3{j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}

Align align(const std::string& s, const std::string& where) {
  static const char* names[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
  for (int i = 0; i < 9; ++i)
    if (s == names[i]) return static_cast<Align>(i);
  fail(where, "unknown alignment \"" + s + "\"");
}

void common(Component& c, const Json& j) {
  if (j.contains("enabled")) c.setEnabled(j["enabled"].get<bool>());
}

}  // namespace

Object& Engine::instantiate(const Json& j, Object* parent, const std::string& where, std::vector<Object*>& made,
                            std::vector<std::pair<Script*, const Json*>>& scripts) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) fail(where, "every object needs a \"name\"");
  std::string name = j["name"].get<std::string>();
  std::string w = where + ": object \"" + name + "\"";
  Object& obj = create(name);
  made.push_back(&obj);
  // The name of an asset the design refers to, which must exist.
  auto asset = [&](const Json& v, auto lookup, const char* kind) {
    std::string n = v.get<std::string>();
    if (!(assets_.*lookup)(n)) fail(w, std::string("unknown ") + kind + " \"" + n + "\"");
    return n;
  };
  if (parent) obj.setParent(parent, false);
  try {
    if (j.contains("active")) obj.setActive(j["active"].get<bool>());
    if (j.contains("rect")) {
      const Json& r = j["rect"];
      Vec2 amin = r.contains("anchorMin") ? vec2(r["anchorMin"], w) : Vec2{0.5f, 0.5f};
      Vec2 amax = r.contains("anchorMax") ? vec2(r["anchorMax"], w) : amin;
      obj.setAnchors(amin, amax);
      if (r.contains("pivot")) obj.setPivot(vec2(r["pivot"], w));
      if (r.contains("size")) obj.setSizeDelta(vec2(r["size"], w));
      if (r.contains("pos")) obj.setAnchoredPosition(vec3(r["pos"], w));
      if (r.contains("scale")) obj.setScale(vec3(r["scale"], w));
    }
    for (auto& [key, c] : j.items()) {
      if (key == "image") {
        auto& img = obj.add<Image>();
        if (c.contains("color")) img.setColor(parseColor(c["color"], w));
        if (c.contains("sprite")) img.setSprite(asset(c["sprite"], &Assets::sprite, "sprite"));
        if (c.contains("raycast")) img.setRaycastTarget(c["raycast"].get<bool>());
        common(img, c);
      } else if (key == "text") {
        auto& t = obj.add<Text>();
        t.setText(c.value("text", ""));
        if (c.contains("font")) t.setFont(asset(c["font"], &Assets::font, "font asset"));
        if (c.contains("size")) t.setFontSize(c["size"].get<int>());
        if (c.contains("style")) t.setStyle(parseFontStyle(c["style"].get<std::string>(), w));
        if (c.contains("color")) t.setColor(parseColor(c["color"], w));
        if (c.contains("align")) t.setAlignment(align(c["align"].get<std::string>(), w));
        if (c.contains("alignByGeometry")) t.setAlignByGeometry(c["alignByGeometry"].get<bool>());
        if (c.contains("overflow")) t.setVerticalOverflow(c["overflow"].get<std::string>() == "overflow" ? Overflow::Overflow : Overflow::Truncate);
        if (c.contains("lineSpacing")) t.setLineSpacing(c["lineSpacing"].get<float>());
        if (c.contains("raycast")) t.setRaycastTarget(c["raycast"].get<bool>());
        common(t, c);
      } else if (key == "richText") {
        auto& t = obj.add<RichText>();
        t.setText(c.value("text", ""));
        if (c.contains("fontAsset")) t.setFontAsset(asset(c["fontAsset"], &Assets::font, "font asset"));
        if (c.contains("fontMaterial")) t.setFontMaterial(asset(c["fontMaterial"], &Assets::material, "font material"));
        if (c.contains("color")) t.setColor(parseColor(c["color"], w));
        if (c.contains("size")) t.setFontSize(c["size"].get<float>());
        if (c.contains("align")) t.setAlignment(align(c["align"].get<std::string>(), w));
        common(t, c);
      } else if (key == "button") {
        auto& b = obj.add<Button>();
        if (c.contains("interactable")) b.setInteractable(c["interactable"].get<bool>());
        if (c.contains("colors")) {
          ColorBlock cb;
          const Json& cc = c["colors"];
          if (cc.contains("normal")) cb.normal = parseColor(cc["normal"], w);
          if (cc.contains("highlighted")) cb.highlighted = parseColor(cc["highlighted"], w);
          if (cc.contains("pressed")) cb.pressed = parseColor(cc["pressed"], w);
          if (cc.contains("selected")) cb.selected = parseColor(cc["selected"], w);
          if (cc.contains("disabled")) cb.disabled = parseColor(cc["disabled"], w);
          b.setColors(cb);
        }
        common(b, c);
      } else if (key == "scrollbar") {
        auto& s = obj.add<Scrollbar>();
        if (c.contains("value")) s.setValue(c["value"].get<float>());
        if (c.contains("size")) s.setSize(c["size"].get<float>());
        if (c.contains("direction")) {
          std::string d = c["direction"].get<std::string>();
          if (d == "leftToRight") s.setDirection(ScrollDirection::LeftToRight);
          else if (d == "rightToLeft") s.setDirection(ScrollDirection::RightToLeft);
          else if (d == "bottomToTop") s.setDirection(ScrollDirection::BottomToTop);
          else if (d == "topToBottom") s.setDirection(ScrollDirection::TopToBottom);
          else fail(w, "unknown scrollbar direction \"" + d + "\"");
        }
        common(s, c);
      } else if (key == "scrollView") {
        auto& s = obj.add<ScrollView>();
        if (c.contains("movement")) {
          std::string m = c["movement"].get<std::string>();
          s.setMovementType(m == "clamped" ? MovementType::Clamped : m == "elastic" ? MovementType::Elastic : MovementType::Unrestricted);
        }
        if (c.contains("sensitivity")) s.scrollSensitivity = c["sensitivity"].get<float>();
        common(s, c);
      } else if (key == "inputField") {
        auto& f = obj.add<InputField>();
        if (c.contains("characterLimit")) f.characterLimit = c["characterLimit"].get<int>();
        common(f, c);
      } else if (key == "sizeFitter") {
        auto& f = obj.add<SizeFitter>();
        if (c.value("vertical", "") == "preferred") f.setVerticalFit(FitMode::PreferredSize);
        common(f, c);
      } else if (key == "spriteRenderer") {
        auto& s = obj.add<SpriteRenderer>();
        if (c.contains("color")) s.setColor(parseColor(c["color"], w));
        if (c.contains("sprite")) s.setSprite(asset(c["sprite"], &Assets::sprite, "sprite"));
        common(s, c);
      } else if (key == "renderer") {
        obj.add<Renderer>();
      } else if (key == "scripts") {
        for (const Json& sj : c) {
          if (!sj.contains("class")) fail(w, "a script needs a \"class\"");
          std::string cls = sj["class"].get<std::string>();
          if (!scripts_.has(cls)) fail(w, "unknown script class \"" + cls + "\"");
          auto script = scripts_.create(cls);
          Script* raw = script.get();
          obj.addScript(std::move(script));
          scripts.emplace_back(raw, sj.contains("fields") ? &sj["fields"] : nullptr);
        }
      } else if (key == "name" || key == "active" || key == "rect" || key == "children" || key == "comment") {
      } else {
        fail(w, "unknown key \"" + key + "\"");
      }
    }
  } catch (const nlohmann::json::exception& e) {
    fail(w, e.what());
  }
  if (j.contains("children"))
    for (const Json& c : j["children"]) instantiate(c, &obj, where, made, scripts);
  return obj;
}

void Engine::resolveReferences(const Json& j, Object& obj, const std::vector<Object*>& made, const std::string& where) {
  std::string w = where + ": object \"" + obj.name() + "\"";
  auto ref = [&](const Json& c, const char* key) -> Object* {
    if (!c.contains(key)) return nullptr;
    std::string n = c[key].get<std::string>();
    for (Object* o : made)
      if (o->name() == n) return o;
    fail(w, std::string(key) + " names no object \"" + n + "\" of this page");
  };
  if (j.contains("scrollbar")) obj.get<Scrollbar>().handle = ref(j["scrollbar"], "handle");
  if (j.contains("scrollView")) {
    auto& s = obj.get<ScrollView>();
    s.content = ref(j["scrollView"], "content");
    s.viewport = ref(j["scrollView"], "viewport");
    s.verticalScrollbar = ref(j["scrollView"], "verticalScrollbar");
  }
  if (j.contains("inputField")) {
    auto& f = obj.get<InputField>();
    f.placeholder = ref(j["inputField"], "placeholder");
    f.textComponent = ref(j["inputField"], "textComponent");
    f.setText(j["inputField"].value("text", ""));
  }
}

}  // namespace eng
