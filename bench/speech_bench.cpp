// Reading aloud, natively: the time from "Ouvir" to the first sound handed
// to the sound card (the voice's worker making a verse's first chunk), and
// what the frame pays for the voice while it reads, beside a 60 Hz frame's
// budget. Wall time: the worker runs on its own thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"

namespace {

using WallClock = std::chrono::steady_clock;

const std::string kVerse =
    "Uma frase de ensaio com o comprimento de um versículo comum, feita de palavras portuguesas, "
    "vírgulas e um ponto e vírgula; serve só para medir quanto tarda o primeiro som da voz a sair.";

double msSince(WallClock::time_point t) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - t).count();
}

// Frames of 1 ms (faster than any display) until the first sample is queued.
double firstSound(speech::EspeakSpeech& voice, speech::RecordedAudio& sound, int id) {
  const WallClock::time_point tap = WallClock::now();
  voice.speak(eng::Utterance{id, kVerse, 1, 1, "1:1"});
  while (sound.queued() == 0 && msSince(tap) < 5000) {
    voice.poll();
    if (sound.queued() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return msSince(tap);
}

// A fresh voice each time: its worker thread starts at the tap (the library
// itself is loaded once per process; the first iteration pays for that).
void BM_SpeechFirstSoundAfterTap(benchmark::State& state) {
  int id = 0;
  double first = -1;
  for (auto _ : state) {
    speech::RecordedAudio sound("", "");
    speech::EspeakSpeech voice(sound);
    const double ms = firstSound(voice, sound, ++id);
    if (first < 0) first = ms;
    state.SetIterationTime(ms / 1000);
  }
  state.counters["first_run_ms"] = first;
  state.counters["budget_ms"] = 150;
}
BENCHMARK(BM_SpeechFirstSoundAfterTap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A step to another verse while reading: stop, then the new verse.
void BM_SpeechFirstSoundAfterStep(benchmark::State& state) {
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  int id = 0;
  firstSound(voice, sound, ++id);
  for (auto _ : state) {
    voice.stop();
    state.SetIterationTime(firstSound(voice, sound, ++id) / 1000);
  }
  state.counters["budget_ms"] = 150;
}
BENCHMARK(BM_SpeechFirstSoundAfterStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One frame's share of the voice while it reads: poll() (take what the
// worker made, queue the sound, report what was heard) and 1/60 s heard.
void BM_SpeechFrameWhileReading(benchmark::State& state) {
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  int id = 0;
  firstSound(voice, sound, ++id);  // the worker is up and making sound
  voice.speak(eng::Utterance{++id, kVerse, 1, 1, "1:2"});
  double worst = 0;
  for (auto _ : state) {
    const WallClock::time_point t = WallClock::now();
    for (const eng::SpeechEvent& e : voice.poll())
      if (e.kind == eng::SpeechEvent::Kind::End) voice.speak(eng::Utterance{++id, kVerse, 1, 1, "1:1"});
    const double ms = msSince(t);
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
    sound.advance(1.0 / 60);
    // The rest of a frame, in which the worker makes the next chunks.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  state.counters["worst_ms"] = worst;
  state.counters["x_frame_budget"] = worst / (1000.0 / 60);
}
BENCHMARK(BM_SpeechFrameWhileReading)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
