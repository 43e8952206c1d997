/*
 * Writes an object tree as text, a parent's line before those of its children. Each line gathers
 * the object's name, state and geometry, then whatever its component kinds add through their own
 * dump hooks, then the enabled flags and script names.
 */
#include "hosts/headless/dump.h"

#include <ostream>

#include "engine/core/component_kinds.h"
#include "engine/core/script.h"
#include "engine/platform/float_text.h"

namespace headless {

namespace {

using ordered_json = eng::Json;

// Floats as their shortest decimal form, so 0.1f prints as 0.1.
double clean(float f) { return eng::floatAsDouble(f); }

ordered_json vec(eng::Vec3 v) { return ordered_json::array({clean(v.x), clean(v.y), clean(v.z)}); }
ordered_json vec(eng::Vec2 v) { return ordered_json::array({clean(v.x), clean(v.y)}); }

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
      // Scripts are listed by class name and skip the enabled map, so a script's enabled flag is
      // not in the output.
      scripts.push_back(static_cast<const eng::Script&>(*c).className());
      continue;
    }
    // Keyed by kind: if an object had two components of one kind, the later one's flag would
    // replace the earlier one's.
    enabled[std::string(eng::componentKind(c->kind()).designKey)] = c->enabled();
  }
  for (const eng::ComponentKindInfo& kind : eng::componentKinds())
    if (kind.dump)
      if (const eng::Component* c = o.tryGet(kind.kind)) kind.dump(*c, j);
  j["enabled"] = enabled;
  if (!scripts.empty()) j["scripts"] = scripts;
  // Fields may hold any bytes (typed text is not checked): invalid UTF-8 is
  // written as U+FFFD rather than refused.
  out << j.dump(-1, ' ', false, eng::Json::error_handler_t::replace) << '\n';
}

void dumpRec(const eng::Object& o, std::ostream& out) {
  dumpOne(o, out);
  // Inactive objects are followed too; their state shows in "active".
  for (const eng::Object* c : o.children()) dumpRec(*c, out);
}

}  // namespace

void dumpTree(const eng::Object& root, std::ostream& out) { dumpRec(root, out); }

}  // namespace headless
