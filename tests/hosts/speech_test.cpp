// The native voice with the real eSpeak NG: what it makes is heard in order
// and on time, at the speed asked, holds still when paused, and says what is
// missing when it cannot speak.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"
#include "tests/support/app_run.h"
#include "tests/support/test_book.h"

namespace {

using eng::SpeechEvent;
using K = SpeechEvent::Kind;
using testsupport::ScopedTempDir;

constexpr double kFrame = 1.0 / 60;

struct Heard {
  std::vector<SpeechEvent> events;
  std::map<int, double> start, end;  // seconds of sound heard at each event
};

// Frames until every utterance has ended or `limit` seconds of sound have
// passed; the worker runs meanwhile (a short sleep stands for a frame's work).
Heard play(speech::EspeakSpeech& voice, speech::RecordedAudio& sound, size_t ends, double limit = 120,
           double frame = kFrame) {
  Heard h;
  size_t ended = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int f = 0; f < static_cast<int>(limit / frame) && ended < ends; ++f) {
    for (const SpeechEvent& e : voice.poll()) {
      const double at = sound.sampleRate() ? static_cast<double>(sound.heard()) / sound.sampleRate() : 0;
      if (e.kind == K::Start) h.start[e.id] = at;
      if (e.kind == K::End || e.kind == K::Failed) {
        h.end[e.id] = at;
        ++ended;
      }
      h.events.push_back(e);
    }
    // While the worker has made nothing yet, no time passes for the sound:
    // what is timed is the sound, not how busy this machine is.
    if (sound.queued() == 0 && voice.problem().empty() && std::chrono::steady_clock::now() < giveUp) {
      --f;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    sound.advance(frame);
  }
  return h;
}

std::vector<int16_t> wavSamples(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> s;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    s.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return s;
}

eng::Utterance say(int id, std::string text, float rate = 1) {
  eng::Utterance u;
  u.id = id;
  u.text = std::move(text);
  u.rate = rate;
  u.tag = "1:" + std::to_string(id);
  return u;
}

TEST(NativeVoice, AChapterIsHeardInOrderAndEveryStartFallsInsideTheSound) {
  ScopedTempDir dir;
  const auto wav = dir.path() / "speech.wav", marks = dir.path() / "speech.txt";
  std::vector<std::string> texts = {"Josué, capítulo 1", "versículo 1. Uma frase de ensaio lida em voz alta, devagar.",
                                    "Outra frase de ensaio, com vírgulas, e um ponto final."};
  {
    speech::RecordedAudio sound(wav.string(), marks.string());
    speech::EspeakSpeech voice(sound);
    for (size_t i = 0; i < texts.size(); ++i) voice.speak(say(static_cast<int>(i + 1), texts[i]));
    const Heard h = play(voice, sound, texts.size());
    ASSERT_EQ(h.end.size(), texts.size()) << voice.problem();
    // Each utterance: a start, its words inside its text, an end; one after another.
    int expected = 1;
    bool inside = false;
    for (const SpeechEvent& e : h.events) {
      ASSERT_NE(e.kind, K::Failed) << e.problem;
      if (e.kind == K::Start) {
        EXPECT_EQ(e.id, expected);
        EXPECT_FALSE(inside);
        inside = true;
      }
      if (e.kind == K::Word) {
        EXPECT_TRUE(inside);
        EXPECT_EQ(e.id, expected);
        EXPECT_LT(e.begin, e.end);
        EXPECT_LE(e.end, texts[static_cast<size_t>(e.id - 1)].size());
      }
      if (e.kind == K::End) {
        EXPECT_EQ(e.id, expected++);
        inside = false;
      }
    }
    for (int id = 2; id <= 3; ++id) EXPECT_GE(h.start.at(id), h.end.at(id - 1));
  }
  const std::vector<int16_t> samples = wavSamples(wav);
  ASSERT_GT(samples.size(), 22050u) << "more than a second of sound";
  double energy = 0;
  for (int16_t s : samples) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 300.0) << "not silent";
  const double seconds = static_cast<double>(samples.size()) / 22050;
  std::ifstream in(marks);
  std::string line;
  std::vector<std::string> verses;
  double last = -1;
  while (std::getline(in, line)) {
    const double at = std::stod(line);
    EXPECT_GE(at, last) << line;
    EXPECT_LT(at, seconds) << line;
    last = at;
    if (line.find(" verse ") != std::string::npos) verses.push_back(line.substr(line.find(" verse ") + 7));
    if (line.find(" word ") != std::string::npos) {
      EXPECT_NE(line.find('"'), std::string::npos) << line;
    }
  }
  EXPECT_EQ(verses, (std::vector<std::string>{"1:1", "1:2", "1:3"}));
}

TEST(NativeVoice, TwiceTheSpeedTakesAboutHalfAsLong) {
  const std::string text =
      "Uma frase de ensaio bastante longa, feita só para medir o tempo da voz, com vírgulas, pausas e "
      "muitas palavras, dita primeiro à velocidade normal e depois ao dobro dela, para as comparar.";
  auto length = [&](float rate) {
    speech::RecordedAudio sound("", "");
    speech::EspeakSpeech voice(sound);
    voice.speak(say(1, text, rate));
    const Heard h = play(voice, sound, 1);
    EXPECT_EQ(h.end.count(1), 1u);
    return h.end.at(1) - h.start.at(1);
  };
  const double normal = length(1), fast = length(2);
  ASSERT_GT(normal, 3.0);
  EXPECT_NEAR(fast / normal, 0.5, 0.5 * 0.15) << normal << " s at 1x, " << fast << " s at 2x";
}

TEST(NativeVoice, PauseHoldsTheSoundAtOnceAndResumeGoesOnFromThere) {
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  voice.speak(say(1, "Uma frase para pausar no meio; depois a voz continua de onde parou, sem voltar."));
  Heard before = play(voice, sound, 1, 1.0);  // a second of it
  ASSERT_EQ(before.start.count(1), 1u) << voice.problem();
  ASSERT_EQ(before.end.count(1), 0u);
  voice.pause();
  const size_t at = sound.heard();
  const Heard during = play(voice, sound, 1, 2.0);
  EXPECT_EQ(sound.heard(), at) << "nothing heard while paused";
  EXPECT_TRUE(
      std::none_of(during.events.begin(), during.events.end(), [](const SpeechEvent& e) { return e.kind != K::Word; }));
  voice.resume();
  const Heard after = play(voice, sound, 1);
  EXPECT_EQ(after.end.count(1), 1u);
  EXPECT_GT(sound.heard(), at);
  EXPECT_TRUE(std::none_of(after.events.begin(), after.events.end(), [](const SpeechEvent& e) {
    return e.kind == K::Start;
  })) << "it goes on, not again";
}

TEST(NativeVoice, StopDropsEverythingAndTheNextUtteranceIsHeardAlone) {
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  voice.speak(say(1, testsupport::repeat("Palavra longa e mais palavras. ", 200)));
  voice.speak(say(2, "Outra frase."));
  play(voice, sound, 1, 0.5);
  voice.stop();
  voice.speak(say(3, "Depois de parar."));
  const Heard h = play(voice, sound, 1);
  for (const SpeechEvent& e : h.events) EXPECT_EQ(e.id, 3) << "no event of what was dropped";
  EXPECT_EQ(h.end.count(3), 1u);
}

// Told to stop after the utterance heard while the next one's first sound
// is already queued behind it (its last 0.3 s): that one is heard to its
// end, and nothing of the next, not even its first sample.
TEST(NativeVoice, StopAfterCurrentHearsTheCurrentToItsEndAndNothingOfTheNext) {
  const std::string first = "Uma frase de ensaio que se ouve até ao fim.";
  // Its length heard alone, in frames made the same way as below (the sound
  // ahead made first), so no frame waits on a busy worker and pads silence.
  const auto length = [&] {
    speech::RecordedAudio sound("", "");
    speech::EspeakSpeech voice(sound);
    voice.speak(say(1, first));
    for (double t = 0; t < 60; t += kFrame) {
      for (const SpeechEvent& e : voice.poll())
        if (e.kind == K::End) return static_cast<double>(sound.heard()) / sound.sampleRate();
      voice.makeAhead(kFrame);
      sound.advance(kFrame);
    }
    return 0.0;
  };
  const double whole = length();
  ASSERT_GT(whole, 1.0);
  ScopedTempDir dir;
  const auto marks = dir.path() / "speech.txt";
  speech::RecordedAudio sound("", marks.string());
  speech::EspeakSpeech voice(sound);
  voice.speak(say(1, first));
  voice.speak(say(2, "A frase seguinte, que não deve começar."));
  std::vector<SpeechEvent> events;
  // Frames as the headless host makes them: the sound ahead made first.
  const auto frames = [&](double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      for (const SpeechEvent& e : voice.poll()) events.push_back(e);
      voice.makeAhead(kFrame);
      sound.advance(kFrame);
    }
  };
  frames(whole - 0.3);
  voice.makeAhead(0.6);  // the next one's start is queued
  voice.stopAfterCurrent();
  frames(2.0);
  ASSERT_FALSE(events.empty());
  for (const SpeechEvent& e : events) EXPECT_EQ(e.id, 1) << "no event of the one dropped";
  EXPECT_EQ(events.back().kind, K::End);
  EXPECT_NEAR(static_cast<double>(sound.heard()) / sound.sampleRate(), whole, 2 * kFrame);
  for (const std::string& l : testsupport::readLines(marks)) EXPECT_EQ(l.find(" 1:2"), std::string::npos) << l;
}

TEST(NativeVoice, UnusualTextIsSpokenWithoutAFault) {
  const std::vector<std::string> texts = {
      "“Aspas” ‘simples’ — travessão – meia-risca … reticências «guillemets»",
      "Succedeu que o propheta fallou da pharmacia, e Moysés ouviu-o no sancto logar",
      testsupport::repeat("Texto longo com acentos àéíóú, e pontuação; ", 230),  // about 10 KB
      "",
      "   ",
      "123 456 7,5 ½ § ¶ © ® ™ 😀 中文 \x01\x02",
  };
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  for (size_t i = 0; i < texts.size(); ++i) voice.speak(say(static_cast<int>(i + 1), texts[i], 2));
  // Long frames: the 10 KB verse is minutes of sound.
  const Heard h = play(voice, sound, texts.size(), 2000, 0.25);
  EXPECT_EQ(h.end.size(), texts.size());
  for (const SpeechEvent& e : h.events) {
    EXPECT_NE(e.kind, K::Failed) << e.problem;
    if (e.kind == K::Word) {
      EXPECT_LE(e.end, texts[static_cast<size_t>(e.id - 1)].size());
    }
  }
}

TEST(NativeVoice, NoVoiceDataSaysWhatIsMissingAndNothingHangs) {
  ScopedTempDir empty;
  ScopedTempDir damaged;
  // A data folder whose files are there but hold nothing usable.
  for (const char* f : {"phontab", "phonindex", "phondata", "intonations", "pt_dict"})
    testsupport::writeFile(damaged.path() / f, "not eSpeak data");
  std::filesystem::create_directories(damaged.path() / "lang" / "roa");
  testsupport::writeFile(damaged.path() / "lang" / "roa" / "pt-BR", "\xff\xfe garbage");
  for (const auto* dir : {&empty, &damaged}) {
    speech::RecordedAudio sound("", "");
    std::vector<std::string> diagnostics;
    speech::EspeakSpeech voice(sound, speech::EspeakOptions{dir->path().string()},
                               [&](const std::string& l) { diagnostics.push_back(l); });
    voice.speak(say(1, "Olá"));
    voice.speak(say(2, "Mundo"));
    const Heard h = play(voice, sound, 2, 10);
    EXPECT_EQ(h.end.size(), 2u) << "both utterances are answered";
    for (const SpeechEvent& e : h.events) EXPECT_EQ(e.kind, K::Failed);
    EXPECT_FALSE(voice.problem().empty());
    EXPECT_EQ(h.events.empty() ? "" : h.events.front().problem, voice.problem());
    EXPECT_FALSE(diagnostics.empty());
    // Asked again, it answers at once.
    voice.speak(say(3, "De novo"));
    const std::vector<SpeechEvent> again = voice.poll();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].kind, K::Failed);
  }
}

// A sound output that cannot be opened (here a recording into a folder that
// is not there): every utterance is answered as failed with what is
// missing, the reason goes to the diagnostics, and later ones fail at once.
TEST(NativeVoice, ASoundOutputThatCannotBeOpenedSaysSoAndNothingHangs) {
  ScopedTempDir dir;
  speech::RecordedAudio sound((dir.path() / "absent" / "speech.wav").string(), "");
  std::vector<std::string> diagnostics;
  speech::EspeakSpeech voice(sound, speech::EspeakOptions{}, [&](const std::string& l) { diagnostics.push_back(l); });
  voice.speak(say(1, "Olá"));
  voice.speak(say(2, "Mundo"));
  const Heard h = play(voice, sound, 2, 10);
  ASSERT_EQ(h.end.size(), 2u) << "both utterances are answered";
  for (const SpeechEvent& e : h.events) {
    EXPECT_EQ(e.kind, K::Failed);
    EXPECT_EQ(e.problem, "Sem saída de som");
  }
  EXPECT_EQ(voice.problem(), "Sem saída de som");
  EXPECT_NE(std::find_if(diagnostics.begin(), diagnostics.end(),
                         [](const std::string& l) { return l.find("cannot be opened") != std::string::npos; }),
            diagnostics.end());
  voice.speak(say(3, "De novo"));
  const std::vector<SpeechEvent> again = voice.poll();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].kind, K::Failed);
}

TEST(NativeVoice, WordPositionsInCharactersBecomeBytes) {
  struct Case {
    std::string text;
    int position, length;
    std::pair<uint32_t, uint32_t> bytes;
  };
  const Case cases[] = {
      {"abc def", 5, 3, {4, 7}},      {"versículo 3", 1, 9, {0, 10}},  // í is two bytes
      {"“Olá” mundo", 2, 3, {3, 7}},                                   // after a three-byte quote
      {"“Olá” mundo", 1, 0, {0, 10}},                                  // no length: to the next blank
      {"abc", 9, 2, {3, 3}},                                           // past the end: clamped
      {"abc", 0, 2, {0, 0}},                                           // no position
  };
  for (const Case& c : cases) EXPECT_EQ(speech::wordBytes(c.text, c.position, c.length), c.bytes) << c.text;
}

}  // namespace
