#include "hosts/headless/dump.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/script.h"
#include "engine/platform/float_text.h"

namespace headless {

namespace {

using nlohmann::ordered_json;

// Floats as their shortest decimal form, so 0.1f prints as 0.1.
double clean(float f) { return eng::floatAsDouble(f); }

ordered_json vec(eng::Vec3 v) { return ordered_json::array({clean(v.x), clean(v.y), clean(v.z)}); }
ordered_json vec(eng::Vec2 v) { return ordered_json::array({clean(v.x), clean(v.y)}); }
ordered_json color(eng::Color c) { return ordered_json::array({c.r, c.g, c.b, c.a}); }

const char* kindKey(eng::ComponentKind k) {
  switch (k) {
    case eng::ComponentKind::Image: return "image";
    case eng::ComponentKind::Text: return "text";
    case eng::ComponentKind::RichText: return "richText";
    case eng::ComponentKind::Button: return "button";
    case eng::ComponentKind::Scrollbar: return "scrollbar";
    case eng::ComponentKind::ScrollView: return "scrollView";
    case eng::ComponentKind::InputField: return "inputField";
    case eng::ComponentKind::SizeFitter: return "sizeFitter";
    case eng::ComponentKind::SpriteRenderer: return "spriteRenderer";
    case eng::ComponentKind::Renderer: return "renderer";
    case eng::ComponentKind::Script: return "script";
  }
  return "component";
}

void dumpOne(const eng::Object& o, std::ostream& out) {
  ordered_json j;
  j["name"] = o.name();
  j["active"] = o.activeSelf();
  j["parent"] = o.parent() ? ordered_json(o.parent()->name()) : ordered_json(nullptr);
  j["anchored"] = vec(o.anchoredPosition());
  j["local"] = vec(o.localPosition());
  j["size"] = vec(o.size());
  j["scale"] = vec(o.scale());
  ordered_json enabled = ordered_json::object();
  ordered_json scripts = ordered_json::array();
  for (const auto& c : o.components()) {
    if (c->kind() == eng::ComponentKind::Script) {
      scripts.push_back(static_cast<const eng::Script&>(*c).className());
      continue;
    }
    enabled[kindKey(c->kind())] = c->enabled();
  }
  if (const auto* t = o.tryGet<eng::Text>()) {
    j["text"] = t->text();
    j["fontSize"] = t->fontSize();
    j["bold"] = t->style() == eng::text::Style::Bold || t->style() == eng::text::Style::BoldItalic;
    j["textColor"] = color(t->color());
    j["font"] = t->font();
  }
  if (const auto* i = o.tryGet<eng::Image>()) {
    j["imageColor"] = color(i->color());
    if (!i->sprite().empty()) j["sprite"] = i->sprite();
  }
  if (const auto* s = o.tryGet<eng::Scrollbar>()) {
    j["value"] = clean(s->value());
    j["handleSize"] = clean(s->size());
  }
  if (const auto* r = o.tryGet<eng::RichText>()) {
    j["richText"] = r->text();
    j["fontAsset"] = r->fontAsset();
    j["fontMaterial"] = r->fontMaterial();
    j["richColor"] = color(r->color());
  }
  if (const auto* b = o.tryGet<eng::Button>()) j["interactable"] = b->interactable();
  if (const auto* f = o.tryGet<eng::InputField>()) j["inputText"] = f->text();
  if (const auto* sv = o.tryGet<eng::ScrollView>())
    j["movement"] = sv->movementType() == eng::MovementType::Clamped ? "clamped" : sv->movementType() == eng::MovementType::Elastic ? "elastic" : "unrestricted";
  if (const auto* sr = o.tryGet<eng::SpriteRenderer>()) {
    j["spriteColor"] = color(sr->color());
    if (!sr->sprite().empty()) j["sprite"] = sr->sprite();
  }
  j["enabled"] = enabled;
  if (!scripts.empty()) j["scripts"] = scripts;
  out << j.dump() << '\n';
}

void dumpRec(const eng::Object& o, std::ostream& out) {
  dumpOne(o, out);
  for (const eng::Object* c : o.children()) dumpRec(*c, out);
}

}  // namespace

void dumpTree(const eng::Object& root, std::ostream& out) { dumpRec(root, out); }

}  // namespace headless
