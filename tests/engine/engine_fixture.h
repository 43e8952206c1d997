#pragma once
// A bare engine with real fonts and a registry of test scripts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace testsupport {

// A script whose steps are set by the test.
class ProbeScript : public eng::Script {
 public:
  std::function<void(ProbeScript&)> onAwake, onStart, onUpdate;
  void awake() override {
    if (onAwake) onAwake(*this);
  }
  void start() override {
    if (onStart) onStart(*this);
  }
  void update() override {
    if (onUpdate) onUpdate(*this);
  }
};

struct EngineFixture {
  EngineFixture();
  eng::text::Fonts fonts;
  eng::ScriptRegistry registry;
  std::unique_ptr<eng::Engine> engine;
  // Adds a page from JSON text.
  void page(const std::string& json);
};

}  // namespace testsupport
