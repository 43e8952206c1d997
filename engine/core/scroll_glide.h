#pragma once
// How a scroll view's content glides on after a drag lets go, as phone scroll
// views do: the speed the finger had when it lifted, measured over the last
// moments of the drag, fades away exponentially until it is too slow to see.
#include <array>
#include <cstddef>

namespace eng {

// The pointer's speed along one axis from its recent positions.
class DragVelocity {
 public:
  static constexpr double kWindow = 0.1;   // seconds of samples that count
  static constexpr double kRested = 0.05;  // no move for this long: the finger stopped

  void reset() { count_ = 0; }
  // A pointer position at time t (seconds, not decreasing).
  void add(double t, float pos);
  // Units per second at release time t; 0 when the pointer had stopped.
  float at(double t) const;

 private:
  struct Sample {
    double t = 0;
    float pos = 0;
  };
  std::array<Sample, 16> samples_{};
  size_t next_ = 0, count_ = 0;
};

class Glide {
 public:
  // The share of its speed a glide keeps after one second: a time constant
  // of 0.5 s, what phone scroll views use, so a glide travels half a second's
  // worth of its starting speed.
  static constexpr float kKeptPerSecond = 0.135f;
  static constexpr float kStopSpeed = 20.0f;   // units/s: slower than this stops
  static constexpr float kMaxSpeed = 8000.0f;  // units/s: a wild flick is capped

  void start(float velocity);
  void stop() { velocity_ = 0; }
  bool running() const { return velocity_ != 0; }
  float velocity() const { return velocity_; }
  // The distance to move in the next dt seconds; the speed fades meanwhile,
  // the same whatever the frame rate.
  float step(float dt);

 private:
  float velocity_ = 0;
};

}  // namespace eng
