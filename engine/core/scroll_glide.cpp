#include "engine/core/scroll_glide.h"

#include <algorithm>
#include <cmath>

namespace eng {

void DragVelocity::add(double t, float pos) {
  samples_[next_] = Sample{t, pos};
  next_ = (next_ + 1) % samples_.size();
  count_ = std::min(count_ + 1, samples_.size());
}

float DragVelocity::at(double t) const {
  if (count_ == 0) return 0;
  const size_t n = samples_.size();
  const Sample& last = samples_[(next_ + n - 1) % n];
  if (t - last.t > kRested) return 0;
  // The oldest sample still inside the window before the release.
  const Sample* first = &last;
  for (size_t k = 2; k <= count_; ++k) {
    const Sample& s = samples_[(next_ + n - k) % n];
    if (t - s.t > kWindow) break;
    first = &s;
  }
  const double span = last.t - first->t;
  if (span <= 0) return 0;
  return static_cast<float>((last.pos - first->pos) / span);
}

void Glide::start(float velocity) {
  velocity_ = std::clamp(velocity, -kMaxSpeed, kMaxSpeed);
  if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
}

float Glide::step(float dt) {
  if (velocity_ == 0 || !(dt > 0)) return 0;
  // v(t) = v0 * k^t, so the way covered in dt is v0 * (k^dt - 1) / ln k.
  const float lnK = std::log(kKeptPerSecond);
  const float kept = std::exp(lnK * dt);
  const float distance = velocity_ * (kept - 1) / lnK;
  velocity_ *= kept;
  if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
  return distance;
}

}  // namespace eng
