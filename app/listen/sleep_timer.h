#pragma once
// The sleep timer of reading aloud: off, at the end of the chapter, or after
// 15, 30 or 60 minutes of reading. Once the minutes are up the voice fades
// and reading stops at the end of the verse being read.
#include <string>

namespace app::listen {

class SleepTimer {
 public:
  enum class Choice { Off, ChapterEnd, Minutes15, Minutes30, Minutes60 };
  static constexpr float kFadeSeconds = 5;
  static constexpr float kFadeFloor = 0.1f;  // the quietest the fade goes before the verse ends

  // The next choice, in the cycle above; the minutes start again.
  void next();
  Choice choice() const { return choice_; }
  std::string label() const;
  // Seconds of reading; the minutes count only while the voice is heard.
  void tick(float seconds);
  // Seconds left before the fade (the minutes' choices only).
  float remaining() const { return remaining_; }
  void setRemaining(float seconds) { remaining_ = seconds; }
  bool stopsAtChapterEnd() const { return choice_ == Choice::ChapterEnd; }
  // The minutes are up: no further verse is read.
  bool expired() const;
  // 1 until the minutes are up, then falling to kFadeFloor.
  float volume() const;

 private:
  Choice choice_ = Choice::Off;
  float remaining_ = 0;
  float faded_ = 0;  // seconds since the minutes were up
};

}  // namespace app::listen
