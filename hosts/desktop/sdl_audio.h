#pragma once
// The window's sound card for the voice: an SDL2 audio device fed from the
// main thread (SDL's queue, no callback thread of ours). A device that
// cannot be opened says so; the voice then reports it and the app goes on.
#include <SDL.h>

#include <deque>

#include "hosts/speech/audio_out.h"

namespace desktop {

class SdlAudio : public speech::AudioOut {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  std::string open(int sampleRate) override;
  void queue(std::span<const int16_t> samples) override;
  size_t queued() const override;
  void pause(bool paused) override;
  void clear() override;
  void keep(size_t samples) override;

 private:
  SDL_AudioDeviceID device_ = 0;
  // A copy of what SDL holds queued (its queue only grows or empties), so a
  // part of it can be queued again.
  std::deque<int16_t> queuedCopy_;
  bool subsystem_ = false;
};

}  // namespace desktop
