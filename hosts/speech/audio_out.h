#pragma once
// Where a native voice's sound goes: a sound card (the window's), or a
// recording of what would be heard (the headless host's). The voice queues
// mono 16-bit samples; what has been queued and not yet heard is queued().
// Every call is for the main thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace speech {

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Opens the output at the voice's sample rate. Empty when it is open;
  // otherwise what is missing, in words for the user.
  virtual std::string open(int sampleRate) = 0;
  virtual void queue(std::span<const int16_t> samples) = 0;
  virtual size_t queued() const = 0;
  virtual void pause(bool paused) = 0;
  // Drops what is queued and not yet heard.
  virtual void clear() = 0;
  // Keeps the first `samples` of what is queued and not yet heard and drops
  // the rest, with its marks: what was queued after the end of the last
  // utterance to be heard.
  virtual void keep(size_t samples) = 0;
  // Something is being read: a gap in what is queued is heard as silence.
  virtual void setActive(bool active) { (void)active; }
  // A line for the record, at the sample that will be heard `ahead` samples
  // after the last one queued so far (a recording keeps it, a card drops it).
  virtual void mark(size_t ahead, const std::string& line) {
    (void)ahead;
    (void)line;
  }
};

}  // namespace speech
