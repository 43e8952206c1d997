/*
 * Plays 16-bit mono samples through SDL's queue and keeps its own copy of the part not yet played.
 * Opening comes first: until a device exists, queueing and cutting do nothing and the queued count
 * is 0. The copy is trimmed against SDL's count on each queueing, which lets a later cut rebuild
 * the queue from it.
 */
#include "hosts/desktop/sdl_audio.h"

#include <vector>

namespace desktop {

namespace {
constexpr const char* kNoSound = "Sem saída de som";
}  // namespace

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::open(int sampleRate) {
  // A second call succeeds at once and keeps the first device, whatever rate it asks for.
  if (device_) return {};
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kNoSound;
    subsystem_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) return kNoSound;
  // SDL opens a device paused, so without this nothing queued would sound.
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void SdlAudio::queue(std::span<const int16_t> samples) {
  if (!device_ || samples.empty()) return;
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  queuedCopy_.insert(queuedCopy_.end(), samples.begin(), samples.end());
  const size_t still = queued();
  // SDL plays from the front, so the unplayed samples are the copy's tail: with 5000 copied and
  // 3000 still queued, the first 2000 go.
  if (queuedCopy_.size() > still)
    queuedCopy_.erase(queuedCopy_.begin(), queuedCopy_.end() - static_cast<std::ptrdiff_t>(still));
}

size_t SdlAudio::queued() const { return device_ ? SDL_GetQueuedAudioSize(device_) / sizeof(int16_t) : 0; }

void SdlAudio::pause(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::clear() {
  if (device_) SDL_ClearQueuedAudio(device_);
  queuedCopy_.clear();
}

void SdlAudio::keep(size_t samples) {
  if (!device_) return;
  // Locked, the device plays nothing while its queue is cut and put back.
  SDL_LockAudioDevice(device_);
  const size_t still = queued();
  // With 3000 unplayed and 1000 to keep, the next 1000 to be heard are queued again and the last
  // 2000 dropped. Asking for as many as are queued, or more, changes nothing.
  if (samples < still && still <= queuedCopy_.size()) {
    const auto from = queuedCopy_.end() - static_cast<std::ptrdiff_t>(still);
    const std::vector<int16_t> kept(from, from + static_cast<std::ptrdiff_t>(samples));
    SDL_ClearQueuedAudio(device_);
    if (!kept.empty()) SDL_QueueAudio(device_, kept.data(), static_cast<Uint32>(kept.size() * sizeof(int16_t)));
    queuedCopy_.assign(kept.begin(), kept.end());
  }
  SDL_UnlockAudioDevice(device_);
}

}  // namespace desktop
