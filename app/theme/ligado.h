#pragma once
// The surviving home-page theme: carries the night flag to every page (a
// copy at every tick) and themes the home page while it is shown.
#include "engine/core/script.h"

namespace app {

class ligado : public eng::Script {
 public:
  void awake() override;  // persistence check
  void start() override;
  void update() override;

  bool teste = false;
  int32_t buttonstotal = 0;
};

}  // namespace app
