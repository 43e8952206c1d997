/*
 * Reaches the engine through a script's object, and builds scripts by class name from the
 * registered factories.
 */
#include "engine/core/script.h"

#include <stdexcept>

#include "engine/core/object.h"

namespace eng {

Engine& Script::engine() const { return object().engine(); }

std::unique_ptr<Script> ScriptRegistry::create(const std::string& className) const {
  auto it = factories_.find(className);
  if (it == factories_.end()) throw std::runtime_error("unknown script class \"" + className + "\"");
  auto s = it->second();
  // Factories take no arguments, so the name is set here.
  s->className_ = className;
  return s;
}

}  // namespace eng
