// The glide after a drag: the release speed as the finger had it, and a fade
// that covers the same way at any frame rate and then stops.
#include "engine/core/scroll_glide.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::DragVelocity;
using eng::Glide;

// How far a glide from `speed` carries, stepped at `fps`, and for how long.
std::pair<double, double> glideOut(float speed, int fps) {
  Glide g;
  g.start(speed);
  double way = 0, time = 0;
  while (g.running() && time < 30) {
    way += g.step(1.0f / static_cast<float>(fps));
    time += 1.0 / fps;
  }
  return {way, time};
}

TEST(ScrollGlide, CoversHalfASecondOfItsSpeedAtAnyFrameRateThenStops) {
  const double tau = -1.0 / std::log(Glide::kKeptPerSecond);  // the time constant
  EXPECT_NEAR(tau, 0.5, 0.001);
  for (float speed : {1500.0f, -3000.0f}) {
    for (int fps : {30, 60, 144}) {
      const auto [way, time] = glideOut(speed, fps);
      // All but the crawl below the stop speed: v0 * tau - kStopSpeed * tau.
      const double expected = (std::fabs(speed) - Glide::kStopSpeed) * tau;
      EXPECT_NEAR(std::fabs(way), expected, 0.01 * expected) << speed << " at " << fps << " fps";
      EXPECT_EQ(way > 0, speed > 0) << "it glides the way the finger went";
      EXPECT_LT(time, 3.0) << "it stops";
    }
  }
  EXPECT_FALSE(glideOut(Glide::kStopSpeed * 0.5f, 60).second > 0) << "too slow to start";
  Glide wild;
  wild.start(1e6f);
  EXPECT_EQ(wild.velocity(), Glide::kMaxSpeed);
}

TEST(ScrollGlide, ReleaseSpeedIsTheFingersOverTheLastMoments) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, float>> samples;
    double release;
    float expected;
  };
  const Case cases[] = {
      {"a steady drag", {{0.00, 0}, {0.02, 20}, {0.04, 40}, {0.06, 60}, {0.08, 80}}, 0.10, 1000},
      {"only the last 0.1 s count", {{0.00, 0}, {0.10, 0}, {0.15, 50}, {0.20, 100}}, 0.21, 1000},
      {"the finger rested before lifting", {{0.00, 0}, {0.02, 40}, {0.04, 80}}, 0.20, 0},
      // Inside the window the samples alone would still give a speed: only
      // the rest (longer than kRested) stops it.
      {"it rested 0.06 s inside the window", {{0.00, 0}, {0.02, 40}, {0.04, 80}}, 0.10, 0},
      {"a pause of 0.04 s is still a flick", {{0.00, 0}, {0.02, 40}, {0.04, 80}}, 0.08, 2000},
      {"a single sample", {{0.00, 10}}, 0.01, 0},
      {"no samples", {}, 0.0, 0},
      {"moves in one frame", {{0.05, 0}, {0.05, 30}}, 0.06, 0},
  };
  for (const Case& c : cases) {
    DragVelocity v;
    for (auto [t, pos] : c.samples) v.add(t, pos);
    EXPECT_NEAR(v.at(c.release), c.expected, 1e-3) << c.what;
  }
  DragVelocity v;
  for (int i = 0; i < 40; ++i) v.add(i * 0.01, static_cast<float>(i) * -5);  // more samples than it keeps
  EXPECT_NEAR(v.at(0.40), -500, 1e-2);
  v.reset();
  EXPECT_EQ(v.at(0.40), 0);
}

}  // namespace
