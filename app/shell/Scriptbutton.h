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

}  // namespace app
