#pragma once
// The ways to the chapter grid "Capítulos": the home page's button beside
// the typed entry, and a tap on the reader's chapter title (the header row)
// while no verses are being picked.
#include "engine/core/handle.h"
#include "engine/core/script.h"

namespace app {

class abrircapitulos : public eng::Script {
 public:
  void start() override;
  void update() override;

 private:
  eng::ObjectHandle hooked_;  // the header row last given the tap
};

}  // namespace app
