#pragma once
// Scripts: behaviour attached to objects. The engine runs a script's creation
// step when its object is created, its page-start step once when its page
// starts, and its tick once per frame while its object is active.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/components.h"
#include "engine/core/design.h"

namespace eng {

class Engine;

class Script : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Script;
  Script() : Component(kKind) {}

  virtual void awake() {}   // creation step
  virtual void start() {}   // page-start step
  virtual void update() {}  // tick
  // Fills the design fields (fonts, materials, sprites...) from the page design.
  virtual void design(const DesignFields&) {}

  const std::string& className() const { return className_; }
  Engine& engine() const;

 private:
  friend class Engine;
  friend class ScriptRegistry;
  std::string className_;
  bool started_ = false;
};

class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>()>;
  template <class T>
  void add(const std::string& className) {
    factories_[className] = [] { return std::make_unique<T>(); };
  }
  bool has(const std::string& className) const { return factories_.count(className) != 0; }
  // Throws std::runtime_error for an unknown class.
  std::unique_ptr<Script> create(const std::string& className) const;

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace eng
