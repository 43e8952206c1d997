#pragma once
// One row per component kind: the key a page design gives it, its name in
// messages, how it is read from a design (and, once the page's objects all
// exist, how it links to the objects it names), how the headless dump shows
// it and how the renderer paints it. The page loader, Object::kindName, the
// dump and the renderer all read this table, so a new kind is one new row.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/design.h"

namespace eng {

// What a row reads a design with: the page's assets, and where it is (for
// messages). Lookups throw std::runtime_error naming the object and fault.
class DesignReader {
 public:
  DesignReader(const Assets& assets, const std::string& where) : assets_(assets), where_(where) {}
  const std::string& where() const { return where_; }
  [[noreturn]] void fail(const std::string& what) const;
  // The name of an asset the design refers to, which must exist.
  std::string sprite(const Json& v) const;
  std::string font(const Json& v) const;
  std::string material(const Json& v) const;
  Color color(const Json& v) const { return parseColor(v, where_); }

 private:
  const Assets& assets_;
  const std::string& where_;
};

// The objects of the page being loaded, for the names a design links to.
class DesignLinker {
 public:
  DesignLinker(const std::vector<Object*>& made, const std::string& where) : made_(made), where_(where) {}
  // The object `design[key]` names, or null when the key is absent.
  Object* object(const Json& design, const char* key) const;

 private:
  const std::vector<Object*>& made_;
  const std::string& where_;
};

// How the renderer draws a kind.
enum class Paint : uint8_t { None, Sprite, Label };

struct ComponentKindInfo {
  ComponentKind kind;
  std::string_view designKey;  // in a page design's object
  std::string_view name;       // in messages: "no text label on it"
  Paint paint = Paint::None;
  // Adds the component to the object from its design; null for scripts,
  // which the page loader makes from its script registry.
  Component& (*load)(Object& o, const Json& design, const DesignReader& in) = nullptr;
  // Resolves the objects the design names; null: it names none.
  void (*link)(Component& c, const Json& design, const DesignLinker& in) = nullptr;
  // Adds the dump's fields for the component; null: it has none.
  void (*dump)(const Component& c, Json& out) = nullptr;
};

// Every kind, in the order the dump writes their fields.
std::span<const ComponentKindInfo> componentKinds();
const ComponentKindInfo& componentKind(ComponentKind k);
// The row for a page design's key, or null.
const ComponentKindInfo* componentKindForKey(std::string_view designKey);

}  // namespace eng
