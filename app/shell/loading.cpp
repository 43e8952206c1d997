/*
 * Darkens the ring of circles step by step, wrapping each to white, while the shared tempomuda is
 * exactly 1. tempo against framevalor paces the steps, and contador ends the showing.
 */
#include "app/shell/loading.h"

#include <string>

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
// "cir10" is never fully opaque.
constexpr int kTranslucentCircle = 10;
constexpr float kTranslucentAlpha = 210.0f / 255.0f;
}  // namespace

void loading::start() {
  tempo = 0;
  contador = 0;
  framevalor = 0;
  for (int n = 0; n < kCircles; ++n) levels[static_cast<size_t>(n)] = kLevelStep * static_cast<float>(n);
  frame();
}

void loading::frame() {
  eng::Engine& e = engine();
  for (int n = 0; n < kCircles; ++n) {
    float level = levels[static_cast<size_t>(n)] / 255.0f;
    float alpha = n == kTranslucentCircle ? kTranslucentAlpha : 1.0f;
    e.find("cir" + std::to_string(n))
        .get<eng::SpriteRenderer>()
        .setColor(eng::Color::fromFloats(level, level, level, alpha));
  }
}

void loading::Loader() {}

void loading::update() {
  if (state::AdsScript::tempomuda != 1.0f) return;
  const float dt = engine().deltaTime();
  tempo += dt;
  if (!(tempo > framevalor)) return;
  for (float& level : levels) {
    level -= kLevelStep;
    // A level of 255 falls to 3 in 12 steps, and the 13th brings it back to 255.
    if (level < 0) level = 255;
  }
  framevalor = tempo + kStepInterval;
  frame();
  // Only ticks that step are counted: at 0.05 s a tick each adds 1, so the third step ends the
  // showing.
  contador += kCountRate * dt;
  if (contador >= kCountEnd) {
    engine().find("Panelloading").setLocalPosition({4000, 0, 0});
    // Closes the gate at the top of update until tempomuda is 1 again.
    state::AdsScript::tempomuda = 0;
    tempo = 0;
    contador = 0;
    framevalor = 0;
  }
}

}  // namespace app
