#include "hosts/desktop/sdl_audio.h"

namespace desktop {

namespace {
constexpr const char* kNoSound = "Sem saída de som";
}  // namespace

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::open(int sampleRate) {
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
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

void SdlAudio::queue(std::span<const int16_t> samples) {
  if (device_ && !samples.empty())
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

size_t SdlAudio::queued() const { return device_ ? SDL_GetQueuedAudioSize(device_) / sizeof(int16_t) : 0; }

void SdlAudio::pause(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::clear() {
  if (device_) SDL_ClearQueuedAudio(device_);
}

}  // namespace desktop
