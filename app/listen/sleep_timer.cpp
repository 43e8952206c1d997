/*
 * Steps through the sleep choices and, for the timed ones, counts reading time down and then fades
 * the volume. Ticks first spend the remaining seconds; once these are at zero, they add to the
 * fade time from which the volume is worked out. Choosing again resets both.
 */
#include "app/listen/sleep_timer.h"

#include <algorithm>

namespace app::listen {

namespace {
bool counts(SleepTimer::Choice c) {
  return c == SleepTimer::Choice::Minutes15 || c == SleepTimer::Choice::Minutes30 || c == SleepTimer::Choice::Minutes60;
}
}  // namespace

void SleepTimer::next() {
  switch (choice_) {
    case Choice::Off: choice_ = Choice::ChapterEnd; break;
    case Choice::ChapterEnd: choice_ = Choice::Minutes15; break;
    case Choice::Minutes15: choice_ = Choice::Minutes30; break;
    case Choice::Minutes30: choice_ = Choice::Minutes60; break;
    case Choice::Minutes60: choice_ = Choice::Off; break;
  }
  const float minutes = choice_ == Choice::Minutes15 ? 15 : choice_ == Choice::Minutes30 ? 30 : 60;
  remaining_ = counts(choice_) ? minutes * 60 : 0;
  faded_ = 0;
}

std::string SleepTimer::label() const {
  switch (choice_) {
    case Choice::Off: return "Sem timer";
    case Choice::ChapterEnd: return "Fim do cap.";
    case Choice::Minutes15: return "15 min";
    case Choice::Minutes30: return "30 min";
    case Choice::Minutes60: return "60 min";
  }
  return "";
}

void SleepTimer::tick(float seconds) {
  // The negated test also turns away NaN.
  if (!counts(choice_) || !(seconds > 0)) return;
  // The tick that reaches zero drops its excess, so the fade starts with the following tick.
  if (remaining_ > 0) {
    remaining_ = std::max(0.0f, remaining_ - seconds);
    return;
  }
  faded_ += seconds;
}

bool SleepTimer::expired() const { return counts(choice_) && remaining_ <= 0; }

float SleepTimer::volume() const {
  if (!expired()) return 1.0f;
  // After 2.5 seconds: 1 - 0.9 * 2.5 / 5 = 0.55.
  return std::max(kFadeFloor, 1.0f - (1.0f - kFadeFloor) * faded_ / kFadeSeconds);
}

}  // namespace app::listen
