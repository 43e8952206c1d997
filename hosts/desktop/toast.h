#pragma once
// The desktop's short confirmation message ("Texto copiado"): shown for two
// seconds, fading out over the last 0.3.
#include <algorithm>
#include <chrono>
#include <string>

namespace desktop {

class Toast {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr float kShowSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.3f;

  void show(const std::string& message, Clock::time_point now) {
    message_ = message;
    until_ = now + std::chrono::milliseconds(static_cast<int>(kShowSeconds * 1000));
  }
  bool visible(Clock::time_point now) const { return !message_.empty() && now < until_; }
  float opacity(Clock::time_point now) const {
    if (!visible(now)) return 0;
    return std::min(1.0f, std::chrono::duration<float>(until_ - now).count() / kFadeSeconds);
  }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
  Clock::time_point until_{};
};

}  // namespace desktop
