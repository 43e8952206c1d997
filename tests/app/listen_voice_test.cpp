// Reading aloud with the real eSpeak NG on the headless host: the verse lit
// at every frame is the verse being heard, the recording holds the verses
// in order, the sleep timer stops at the end of the verse heard, and a
// voice without its data says so on the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/listen/ouvir.h"
#include "app/reader/verse_row.h"
#include "hosts/headless/recorders.h"
#include "hosts/headless/script_player.h"
#include "hosts/session/host_session.h"
#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"
#include "tests/support/app_run.h"
#include "tests/support/env_override.h"
#include "tests/support/test_book.h"

namespace {

using namespace testsupport;

const RunOptions kReader{"pagina1", 60, std::nullopt, std::nullopt};

// The row whose tint is on, -1 when none.
int litRow(const eng::Engine& e) {
  for (int i = 0;; ++i) {
    const eng::Object* row = e.tryFind(app::verse_row::name(i));
    if (!row) return -1;
    if (const eng::Image* tint = row->tryGet<eng::Image>(); tint && tint->enabled()) return i;
  }
}

// The reader on a host session in this process with the real voice, its
// sound recorded (marks only) and a script player at 30 frames a second.
struct RealVoiceRun {
  RealVoiceRun() {
    host::SessionOptions so;
    so.app.contentDir = box.contentDir().string();
    so.app.prefsPath = box.prefsFile().string();
    so.startPage = "pagina1";
    host::HostServices services;
    services.share = &share;
    services.urls = &urls;
    services.speech = &voice;
    services.soundClock = [this](double seconds) {
      voice.makeAhead(seconds);
      sound.advance(seconds);
    };
    session = std::make_unique<host::HostSession>(std::move(so), std::move(services));
    player = std::make_unique<headless::ScriptPlayer>(*session, 30, out);
  }
  app::ouvir& controller() {
    for (const auto& c : session->engine().find("Ouvinte").components())
      if (auto* s = dynamic_cast<app::ouvir*>(c.get())) return *s;
    throw std::runtime_error("no controller");
  }

  AppSandbox box;
  headless::LineFile nowhere;
  headless::RecordingShareSheet share{nowhere};
  headless::RecordingUrlOpener urls{nowhere};
  std::filesystem::path marks = box.root() / "speech.txt";
  speech::RecordedAudio sound{"", marks.string()};
  speech::EspeakSpeech voice{sound};
  std::ostringstream out;
  std::unique_ptr<host::HostSession> session;
  std::unique_ptr<headless::ScriptPlayer> player;
};

TEST(ListeningWithTheRealVoice, TheVerseLitIsTheVerseHeardAtEveryFrame) {
  RealVoiceRun run;
  auto& sound = run.sound;
  auto& session = *run.session;
  auto& player = *run.player;
  const auto& marks = run.marks;
  struct Seen {
    double at;  // seconds of sound heard when the frame began
    int row;
  };
  std::vector<Seen> seen;
  double heardBefore = 0;
  player.onFrame([&] {
    seen.push_back(Seen{heardBefore, litRow(session.engine())});
    heardBefore = sound.sampleRate() ? static_cast<double>(sound.heard()) / sound.sampleRate() : 0;
  });
  for (const char* line : {"frames 6", "tap Buttonouvir", "wait 25"}) player.command(line);
  sound.flush();

  // The verses' starts in the recording: the title, then the verses in order.
  std::vector<std::pair<double, int>> starts;
  for (const std::string& l : readLines(marks)) {
    const size_t at = l.find(" verse 1:");
    if (at != std::string::npos) starts.emplace_back(std::stod(l), std::stoi(l.substr(at + 9)));
  }
  ASSERT_GE(starts.size(), 4u) << "25 seconds hold the title and a few verses";
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i].second, static_cast<int>(i));
  // At every frame, the lit row is the one whose sound is heard. A start is
  // seen by the frame after the one that began it.
  const double frame = 1.0 / 30;
  int checked = 0;
  for (const Seen& s : seen) {
    int heard = -1;
    for (const auto& [t, row] : starts)
      if (t <= s.at - frame) heard = row;
    bool nearAStart = false;
    for (const auto& st : starts) nearAStart |= s.at > st.first - frame && s.at <= st.first + 2 * frame;
    if (heard < 0 || nearAStart) continue;
    EXPECT_EQ(s.row, heard) << "at " << s.at << " s of sound";
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

// The sleep timer's minutes run out while a verse is heard: that verse is
// heard to its last word and nothing is heard after it.
TEST(ListeningWithTheRealVoice, TheSleepTimerStopsAtTheEndOfTheVerseHeard) {
  RealVoiceRun run;
  for (const char* line : {"frames 6", "tap Buttonouvir", "wait 4", "tap Buttondormir", "tap Buttondormir"})
    run.player->command(line);
  ASSERT_EQ(run.controller().timer().label(), "15 min");
  run.controller().timer().setRemaining(0.2f);
  run.player->command("wait 40");
  run.sound.flush();
  EXPECT_EQ(run.controller().mode(), app::ouvir::Mode::Idle);

  std::string last;  // the tag of the last verse that started
  std::string lastWord;
  double lastWordAt = 0;
  std::string heardLines;
  for (const std::string& l : readLines(run.marks)) {
    heardLines += l + "\n";
    std::istringstream in(l);
    double at = 0;
    std::string kind, tag;
    in >> at >> kind >> tag;
    if (kind == "verse") {
      last = tag;
      lastWord.clear();
    } else if (kind == "word" && tag == last) {
      lastWord = l.substr(l.find('"') + 1);
      lastWord.pop_back();
      lastWordAt = at;
    }
  }
  ASSERT_EQ(last.rfind("1:", 0), 0u) << "a verse of chapter 1 was the last";
  const int verse = std::stoi(last.substr(2));
  ASSERT_GT(verse, 0) << "the title alone was read";
  const auto trimmed = [](std::string t) {
    while (!t.empty() && std::ispunct(static_cast<unsigned char>(t.back()))) t.pop_back();
    return t;
  };
  const std::string text = trimmed(verseText("BLIVRE", "JOS", 1, verse));
  lastWord = trimmed(lastWord);
  ASSERT_FALSE(lastWord.empty());
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), lastWord.size())), lastWord)
      << "verse " << verse << " heard to its last word; heard:\n"
      << heardLines;
  const double seconds = static_cast<double>(run.sound.heard()) / run.sound.sampleRate();
  EXPECT_GT(seconds, lastWordAt);
  EXPECT_LT(seconds, lastWordAt + 3) << "nothing after the verse";
}

TEST(ListeningWithTheRealVoice, WithoutTheVoiceDataTheButtonSaysWhatIsMissing) {
  AppSandbox box;
  ScopedTempDir empty;
  EnvOverride data("ESPEAK_DATA_PATH", empty.path().string().c_str());
  RunResult r = box.run("frames 6\ntap Buttonouvir\nframes 30\ndump Textouvir\ntap Buttonright\nframes 8\n", kReader);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textouvir")["text"], "Sem voz: faltam os dados do eSpeak NG");
  EXPECT_FALSE(r.diag.empty());
  EXPECT_EQ(countLines(r.log, "versi0"), 2) << "the app goes on";
}

TEST(ListeningWithTheRealVoice, TheRecordingOfAChapterIsNotSilentAndHoldsEveryStart) {
  AppSandbox box;
  RunResult r = box.run("frames 6\ntap Buttonouvir\nwait 12\ntap Buttonouvir\nframes 30\n", kReader);
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(r.speechWav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 44u + 22050 * 2 * 8) << "most of 12 seconds heard";
  double energy = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    const auto s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    energy += static_cast<double>(s) * s;
  }
  EXPECT_GT(energy / static_cast<double>(bytes.size() / 2), 300.0 * 300.0);
  const double seconds = static_cast<double>(bytes.size() - 44) / 2 / 22050;
  int verses = 0;
  for (const std::string& l : r.speech) {
    EXPECT_LE(std::stod(l), seconds) << l;
    verses += l.find(" verse 1:") != std::string::npos;
  }
  EXPECT_GE(verses, 2);
}

}  // namespace
