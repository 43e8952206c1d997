// The native voice's worker and the frame share nothing but the two queues:
// speaking, stopping in the middle of a long synthesis, dropping what
// follows the utterance heard, pausing and going away with work still
// queued, under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"

namespace {

TEST(NativeVoiceThreads, SpeakStopPauseAndLeaveWithWorkQueued) {
  speech::RecordedAudio sound("", "");
  int ended = 0;
  {
    speech::EspeakSpeech voice(sound);
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "Uma frase longa para ler em voz alta. ";
    int id = 0;
    for (int round = 0; round < 4; ++round) {
      voice.speak(eng::Utterance{++id, longText, 1.5f, 1, "long"});
      voice.speak(eng::Utterance{++id, "Curta.", 1, 1, "short"});
      for (int f = 0; f < 30; ++f) {
        for (const eng::SpeechEvent& e : voice.poll()) ended += e.kind == eng::SpeechEvent::Kind::End;
        if (f == 5 && round % 2 == 1) voice.stopAfterCurrent();  // the short one goes
        if (f == 10) voice.pause();
        if (f == 15) voice.resume();
        sound.advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      voice.stop();  // mid-synthesis of the long one
    }
    voice.speak(eng::Utterance{++id, "Até logo.", 1, 1, "last"});
    for (int f = 0; f < 2000 && ended == 0; ++f) {
      for (const eng::SpeechEvent& e : voice.poll()) ended += e.kind == eng::SpeechEvent::Kind::End;
      sound.advance(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(voice.problem().empty()) << voice.problem();
    voice.speak(eng::Utterance{++id, longText, 1, 1, "left queued"});
  }  // destroyed with the long text queued: the worker ends early
  EXPECT_EQ(ended, 1) << "only the last short one was heard to its end";
  EXPECT_GT(sound.heard(), 0u);
}

}  // namespace
