// Building a page's objects from its design data.
#include <stdexcept>

#include "engine/core/component_kinds.h"
#include "engine/core/engine.h"

namespace eng {

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

Vec2 vec2(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y]");
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}

// A two-number entry gets z = 0.
Vec3 vec3(const Json& j, const std::string& where) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) fail(where, "expected [x, y] or [x, y, z]");
  return Vec3{j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
}

// Keys of an object itself rather than of one of its components.
bool isObjectKey(const std::string& key) {
  return key == "name" || key == "active" || key == "rect" || key == "children" || key == "comment";
}

}  // namespace

// Builds one object, then its children depth first, so a parent stands before its descendants in
// made. Scripts are only created and attached here; each goes into scripts with a pointer to its
// "fields" (null without any) for the caller to use. Those pointers reach into j, so j must
// outlive the list.
Object& Engine::instantiate(const Json& j, Object* parent, const std::string& where, std::vector<Object*>& made,
                            std::vector<std::pair<Script*, const Json*>>& scripts) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) fail(where, "every object needs a \"name\"");
  std::string name = j["name"].get<std::string>();
  std::string w = where + ": object \"" + name + "\"";
  Object& obj = create(name);
  // Listed before anything further can throw, so made also holds an object whose loading fails
  // halfway.
  made.push_back(&obj);
  // Design positions are relative to the parent, so there is no world position to keep.
  if (parent) obj.setParent(parent, false);
  try {
    if (j.contains("active")) obj.setActive(j["active"].get<bool>());
    if (j.contains("rect")) {
      const Json& r = j["rect"];
      Vec2 amin = r.contains("anchorMin") ? vec2(r["anchorMin"], w) : Vec2{0.5f, 0.5f};
      // Without "anchorMax" both anchors meet in one point, and "size" is then the object's actual
      // size. With stretched anchors it is added to the anchored span instead.
      Vec2 amax = r.contains("anchorMax") ? vec2(r["anchorMax"], w) : amin;
      obj.setAnchors(amin, amax);
      if (r.contains("pivot")) obj.setPivot(vec2(r["pivot"], w));
      if (r.contains("size")) obj.setSizeDelta(vec2(r["size"], w));
      if (r.contains("pos")) obj.setAnchoredPosition(vec3(r["pos"], w));
      if (r.contains("scale")) obj.setScale(vec3(r["scale"], w));
    }
    const DesignReader reader(assets_, w);
    for (auto& [key, c] : j.items()) {
      if (isObjectKey(key)) continue;
      if (key == "scripts") {
        for (const Json& sj : c) {
          if (!sj.contains("class")) fail(w, "a script needs a \"class\"");
          std::string cls = sj["class"].get<std::string>();
          if (!scripts_.has(cls)) fail(w, "unknown script class \"" + cls + "\"");
          auto script = scripts_.create(cls);
          Script* raw = script.get();
          obj.addScript(std::move(script));
          scripts.emplace_back(raw, sj.contains("fields") ? &sj["fields"] : nullptr);
        }
        continue;
      }
      const ComponentKindInfo* kind = componentKindForKey(key);
      // Whatever is neither an object key, "scripts" nor a loadable component kind is refused, so
      // a misspelt key stops the load.
      if (!kind || !kind->load) fail(w, "unknown key \"" + key + "\"");
      Component& comp = kind->load(obj, c, reader);
      if (c.contains("enabled")) comp.setEnabled(c["enabled"].get<bool>());
    }
  } catch (const JsonError& e) {
    fail(w, e.what());
  }
  // Children get where, not w, so an error names the object at fault without its ancestors.
  if (j.contains("children"))
    for (const Json& c : j["children"]) instantiate(c, &obj, where, made, scripts);
  return obj;
}

// Runs for one object, without descending, and needs the same j the object was built from. Linking
// is separate from instantiate because a component may refer to an object that is created after
// it. Keys without a link step are skipped.
void Engine::resolveReferences(const Json& j, Object& obj, const std::vector<Object*>& made, const std::string& where) {
  const std::string w = where + ": object \"" + obj.name() + "\"";
  const DesignLinker linker(made, w);
  for (auto& [key, c] : j.items()) {
    const ComponentKindInfo* kind = componentKindForKey(key);
    if (!kind || !kind->link) continue;
    if (Component* comp = obj.tryGet(kind->kind)) kind->link(*comp, c, linker);
  }
}

}  // namespace eng
