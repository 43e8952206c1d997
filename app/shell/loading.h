#pragma once
// The loading overlay's spinner: while the ad schedule has the overlay up, a
// bright spot runs around the ring of twelve circles, and after a short
// count the overlay moves itself off screen and hands back to the schedule.
// All arithmetic is single precision, so the length of a showing at a given
// tick rate is exactly reproducible.
#include <array>

#include "engine/core/script.h"

namespace app {

class loading : public eng::Script {
 public:
  static constexpr int kCircles = 12;
  static constexpr float kStepInterval = 0.1f;  // least time between two steps
  static constexpr float kLevelStep = 21;
  static constexpr float kCountRate = 20;  // contador grows 20 x the frame time per step
  static constexpr float kCountEnd = 3;

  void start() override;
  void update() override;

  void frame();   // recolours the circles from the levels
  void Loader();  // does nothing

  float tempo = 0;
  float contador = 0;
  float framevalor = 0;
  // Brightness of "cir0" .. "cir11" (fields a .. l), 0..255, whole numbers.
  std::array<float, kCircles> levels{};
};

}  // namespace app
