#pragma once
// Surviving object that carries the hand-over from the home page to the
// reader page and sets the chapter count, once per run.
#include "engine/core/script.h"

namespace app {

class Scriptbutton : public eng::Script {
 public:
  static constexpr int32_t kChapterCount = 24;
  void awake() override;  // persistence check
  void start() override;
};

// The creation-time rule that keeps exactly one surviving object of a
// script class: the object survives page loads, and a later duplicate
// destroys itself before its page start.
void keepSingleSurvivor(eng::Script& script);

}  // namespace app
