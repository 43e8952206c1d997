// The window's sound card through SDL2's own queue, played by SDL's "disk"
// driver: it takes the queue at a card's pace and writes what a card would
// play to a file, so what the listener would hear can be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "hosts/desktop/sdl_audio.h"
#include "hosts/speech/espeak_speech.h"
#include "tests/support/env_override.h"
#include "tests/support/test_book.h"

namespace {

using eng::SpeechEvent;
using K = SpeechEvent::Kind;

// Passes everything on, keeping a copy of the samples queued, in order,
// and where in them each verse starts (the voice marks it as it queues it).
class Tapped : public speech::AudioOut {
 public:
  explicit Tapped(speech::AudioOut& out) : out_(out) {}
  std::string open(int sampleRate) override { return out_.open(sampleRate); }
  void queue(std::span<const int16_t> samples) override {
    sent.insert(sent.end(), samples.begin(), samples.end());
    out_.queue(samples);
  }
  size_t queued() const override { return out_.queued(); }
  void pause(bool paused) override { out_.pause(paused); }
  void clear() override { out_.clear(); }
  void keep(size_t samples) override { out_.keep(samples); }
  void mark(size_t ahead, const std::string& line) override {
    if (line.starts_with("verse ")) verseAt[line.substr(6)] = sent.size() + ahead;
    out_.mark(ahead, line);
  }

  std::vector<int16_t> sent;
  std::map<std::string, size_t> verseAt;

 private:
  speech::AudioOut& out_;
};

eng::Utterance say(int id, std::string text) {
  eng::Utterance u;
  u.id = id;
  u.text = std::move(text);
  u.tag = "1:" + std::to_string(id);
  return u;
}

// Silence is left out: a card plays it whenever its queue runs dry (before
// the first sound, while a busy worker is late), and it says nothing.
std::vector<int16_t> sounding(std::vector<int16_t> s) {
  std::erase(s, int16_t{0});
  return s;
}

std::vector<int16_t> rawSamples(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// The sleep timer's stop on the window: the verse heard plays to its last
// sample and nothing of the next one, though the next one's sound already
// waits in SDL's queue behind it.
TEST(SdlAudio, StopAfterCurrentPlaysTheVerseToItsLastSampleAndNothingOfTheNext) {
  const std::string first = "Uma frase de ensaio que se ouve até ao fim, com uma vírgula e mais palavras.";
  testsupport::ScopedTempDir dir;
  const auto played = dir.path() / "played.raw";
  std::vector<int16_t> verse;  // what the card was given of the first verse
  {
    testsupport::EnvOverride driver("SDL_AUDIODRIVER", "disk");
    testsupport::EnvOverride file("SDL_DISKAUDIOFILE", played.c_str());
    testsupport::EnvOverride delay("SDL_DISKAUDIODELAY", nullptr);  // a card's own pace
    desktop::SdlAudio card;
    Tapped sound(card);
    // Everything made is queued at once, so the next verse's start is in
    // SDL's queue seconds before the verse heard ends: a busy machine's late
    // frame cannot let the card reach it before the cut.
    speech::EspeakOptions options;
    options.aheadSeconds = 30;
    speech::EspeakSpeech voice(sound, options);
    voice.speak(say(1, first));
    voice.speak(say(2, "A frase seguinte, que não deve começar."));
    const auto frame = [&] {
      std::vector<SpeechEvent> events = voice.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return events;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto nextQueued = [&] { return sound.verseAt.contains("1:2") && sound.sent.size() > sound.verseAt["1:2"]; };
    while (!nextQueued() && voice.problem().empty() && std::chrono::steady_clock::now() < giveUp) frame();
    ASSERT_EQ(voice.problem(), "") << "the disk driver opens as a card";
    ASSERT_TRUE(nextQueued()) << "the next verse's sound is queued behind the first";
    const size_t end = sound.verseAt["1:2"];
    ASSERT_GT(end, 22050u) << "more than a second of sound";
    const size_t taken = sound.sent.size() - card.queued();
    ASSERT_LT(taken, end) << "the cut comes while the verse is still playing";
    voice.stopAfterCurrent();
    bool ended = false;
    while ((!ended || card.queued() > 0) && std::chrono::steady_clock::now() < giveUp)
      for (const SpeechEvent& e : frame()) {
        EXPECT_EQ(e.id, 1) << "no event of the verse dropped";
        ended = ended || e.kind == K::End;
      }
    EXPECT_TRUE(ended);
    EXPECT_EQ(card.queued(), 0u);
    verse.assign(sound.sent.begin(), sound.sent.begin() + static_cast<std::ptrdiff_t>(end));
  }  // the device is closed: its file is whole
  const std::vector<int16_t> heard = sounding(rawSamples(played)), given = sounding(verse);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.size(), given.size()) << "sounding samples played against the verse's own";
  EXPECT_TRUE(heard == given) << "what the card played is the verse, sample for sample";
}

}  // namespace
