#pragma once
// The bookmark's save on the reader page: "Buttonmarcador" stores chapter,
// scroll position and text size, and the button bar flashes for 0.8 s. A
// save that fails shows a notice instead, and its reason goes to the
// diagnostics.
#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class settext : public eng::Script {
 public:
  static constexpr double kFlashSeconds = 0.8;
  static constexpr eng::Color kFlash{118, 118, 255, 168};
  static constexpr eng::Color kRest{118, 118, 118, 168};
  static constexpr const char* kNotSaved = "Marcador não salvo";

  void start() override;
  void update() override;
  static void bset(eng::Engine& e);  // click handler of "Buttonmarcador"
};

}  // namespace app
