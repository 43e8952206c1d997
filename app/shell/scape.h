#pragma once
// The back key on a page: returns to the home page, or quits from it.
#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class scape : public eng::Script {
 public:
  static constexpr const char* kHome = "inicio";
  void start() override;
  void update() override;

  // The page this object belongs to, recorded when its page started: the
  // recorded page, not a fresh query, decides what the key does.
  eng::PageRef scene;
};

}  // namespace app
