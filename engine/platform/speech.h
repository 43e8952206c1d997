#pragma once
// Reading aloud: the voice a host offers. The app hands it one utterance at
// a time (a verse, a chapter title) and hears back, frame by frame, when
// each starts and ends being heard and, where the voice reports them, when
// each word starts. Which engine speaks (eSpeak NG, a browser's speech
// synthesis) is the host's business.
//
// Threads: every call is for the main thread. A service that synthesises
// elsewhere hands its results over inside poll().
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Utterance {
  int id = 0;         // the caller's, echoed in the events
  std::string text;   // UTF-8
  float rate = 1.0f;  // 1 is the voice's normal speed
  float volume = 1.0f;
  std::string tag;  // what it is, for a host's records (e.g. "3:12")
};

struct SpeechEvent {
  enum class Kind : uint8_t {
    Start,  // the utterance starts being heard
    Word,   // a word of it starts being heard: bytes [begin, end) of its text
    End,    // it has been heard to its end
    Failed  // it cannot be spoken; problem says what is missing
  };
  Kind kind = Kind::Start;
  int id = 0;
  uint32_t begin = 0, end = 0;
  std::string problem;
};

class SpeechService {
 public:
  virtual ~SpeechService() = default;
  // Empty while the service can speak, or does not know yet; otherwise what
  // is missing, in words for the user.
  virtual std::string problem() const = 0;
  // Queued after the utterances already given.
  virtual void speak(const Utterance& utterance) = 0;
  // Pause holds the sound where it is; resume goes on from there.
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Drops everything queued and playing; no event of it comes afterwards.
  virtual void stop() = 0;
  // Keeps the utterance being heard (the first given that has not ended)
  // and drops those given after it: nothing of them is heard and no event
  // of them comes. A reading that ends with this utterance asks it, so the
  // one given ahead does not begin in the moment this one ends.
  virtual void stopAfterCurrent() = 0;
  // The volume of what is heard from now on (a fade), 0 to 1. A voice that
  // cannot change it mid-utterance uses it from the next one.
  virtual void setVolume(float volume) = 0;
  // What happened since the last call, in order.
  virtual std::vector<SpeechEvent> poll() = 0;
};

}  // namespace eng
