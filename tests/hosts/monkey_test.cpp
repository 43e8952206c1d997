// The monkey driver: its invariants catch broken states, a fault is reported
// with its seed and event index and replays to the same event, and a short
// run holds on every page the app can start on, presses the buttons of
// reading aloud and the menu's, and keeps its files out of the working folder.
#include "hosts/headless/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <unistd.h>

#include "app/reader/verse_row.h"
#include "app/settings.h"
#include "app/state/state.h"
#include "engine/core/engine.h"
#include "engine/platform/speech.h"
#include "hosts/headless/invariants.h"
#include "hosts/headless/recorders.h"
#include "hosts/headless/runner.h"
#include "tests/support/app_run.h"

namespace {

using namespace testsupport;
namespace st = app::state;

// A share sheet and a URL opener that take everything, as the headless
// host's do (a host without them fails every share, which the monkey counts
// as a fault).
struct Takers {
  headless::LineFile nowhere;  // never opened: the lines go nowhere
  headless::RecordingShareSheet share{nowhere};
  headless::RecordingUrlOpener urls{nowhere};
};

std::unique_ptr<host::HostSession> session(const AppSandbox& box, const std::string& page,
                                           host::LineSink diagnostics = {}, uint32_t shuffle = 0,
                                           const std::string& files = {}, eng::SpeechService* voice = nullptr) {
  static Takers takers;
  host::SessionOptions so;
  so.app.contentDir = box.contentDir().string();
  so.app.prefsPath = box.prefsFile().string();
  so.app.shuffleSeed = shuffle;
  so.app.settings.filesDir = files;
  so.startPage = page;
  host::HostServices services;
  services.share = &takers.share;
  services.urls = &takers.urls;
  services.diagnostics = std::move(diagnostics);
  services.speech = voice;
  return std::make_unique<host::HostSession>(std::move(so), std::move(services));
}

// Each broken state, made on a reader page at rest, is named by the checks;
// the page itself, untouched, passes them.
TEST(MonkeyInvariants, NameEachBrokenState) {
  AppSandbox box;
  auto s = session(box, "pagina1");
  for (int i = 0; i < 6; ++i) s->frame(1.0f / 60);
  ASSERT_EQ(st::pagina2::fram, 4);
  ASSERT_EQ(headless::checkInvariants(*s), std::nullopt);

  eng::Engine& e = s->engine();
  struct Case {
    const char* what;
    std::function<void()> breakIt, mendIt;
    const char* message;
  };
  eng::Object& panel2 = e.find("Panel2");
  eng::Scrollbar& bar = e.find("PanelScroolView").getInChildren<eng::Scrollbar>();
  const eng::Vec3 panelAt = panel2.anchoredPosition();
  // The last row, so that putting it back keeps the order.
  eng::Object& lastRow = e.find("Textcomp" + std::to_string(st::pagina2::valores - 1));
  const eng::Color ink = lastRow.get<eng::Text>().color();
  const Case cases[] = {
      {"stage counter past 4", [] { st::pagina2::fram = 5; }, [] { st::pagina2::fram = 4; }, "outside 0..4"},
      {"the other reader's counter", [] { st::pagina0::fram = -1; }, [] { st::pagina0::fram = 0; }, "outside 0..4"},
      {"loading flag half set", [] { st::AdsScript::tempomuda = 0.5f; }, [] { st::AdsScript::tempomuda = 0; },
       "neither 0 nor 1"},
      {"chapter index past the book", [] { st::buttonscap::capitulo = 24; }, [] { st::buttonscap::capitulo = 0; },
       "chapter index is 24"},
      {"rows counted wrong", [] { ++st::pagina2::valores; }, [] { --st::pagina2::valores; }, "rows are counted"},
      {"a row moved out of the panel", [&] { lastRow.setParent(nullptr); }, [&] { lastRow.setParent(&panel2); },
       "rows for"},
      {"a position that is not finite",
       [&] {
         panel2.setAnchoredPosition({0, std::nanf(""), 0});
       },
       [&] { panel2.setAnchoredPosition(panelAt); }, "not finite"},
      {"the header selected",
       [] {
         st::pagina2::compartdict.add({0, 0}, "x");
       },
       [] {
         st::pagina2::compartdict.remove({0, 0});
       },
       "not a verse of that chapter"},
      {"a row of a chapter past the book",
       [] {
         st::pagina2::compartdict.add({30, 2}, "2 x");
       },
       [] {
         st::pagina2::compartdict.remove({30, 2});
       },
       "not a chapter of the book"},
      {"another verse's string",
       [] {
         st::pagina2::compartdict.add({1, 2}, "3 x");
       },
       [] {
         st::pagina2::compartdict.remove({1, 2});
       },
       "not that verse"},
      {"a row at another text size", [&] { lastRow.get<eng::Text>().setFontSize(st::pagina2::fonte + 10); },
       [&] { lastRow.get<eng::Text>().setFontSize(st::pagina2::fonte); }, "has text size"},
      {"a red row not selected",
       [&] {
         lastRow.get<eng::Text>().setColor({246, 18, 9, 255});
       },
       [&] { lastRow.get<eng::Text>().setColor(ink); }, "is red but not selected"},
      {"the reader scrolled past its end", [&] { bar.setValue(1.5f); }, [&] { bar.setValue(1); }, "outside 0..1"},
      {"the reader scrolled before its start", [&] { bar.setValue(-0.5f); }, [&] { bar.setValue(1); }, "outside 0..1"},
      // Selected, but the sharing mode is off: no row may be red then.
      {"a selected row red with the sharing mode off",
       [&] {
         const int32_t row = st::pagina2::valores - 1;
         st::pagina2::compartdict.add({st::buttonscap::capitulo, row}, std::to_string(row) + " x");
         st::share2::compartilhamento = false;
         lastRow.get<eng::Text>().setColor(app::verse_row::selected(st::ligado::acion));
       },
       [&] {
         st::pagina2::compartdict.remove({st::buttonscap::capitulo, st::pagina2::valores - 1});
         lastRow.get<eng::Text>().setColor(ink);
       },
       "is red but not selected"},
      {"more counted than selected", [] { st::pagina2::contar = 1; }, [] { st::pagina2::contar = 0; }, "counts 1 of 0"},
  };
  for (const Case& c : cases) {
    c.breakIt();
    const auto p = headless::checkInvariants(*s);
    c.mendIt();
    ASSERT_TRUE(p.has_value()) << c.what;
    EXPECT_NE(p->find(c.message), std::string::npos) << c.what << ": " << *p;
    EXPECT_EQ(headless::checkInvariants(*s), std::nullopt) << c.what << " mended";
  }
}

// The checks over time: the night flag left behind the switch, and the
// loading overlay running on past its length on the reader page.
TEST(MonkeyInvariants, WatchTheRunFrameAfterFrame) {
  AppSandbox box;
  auto s = session(box, "pagina1");
  for (int i = 0; i < 6; ++i) s->frame(1.0f / 60);
  {
    headless::RunWatch w;
    EXPECT_EQ(w.afterFrame(*s), std::nullopt);
    st::botaonoturno::liga = !st::ligado::acion;
    EXPECT_EQ(w.afterFrame(*s), std::nullopt) << "one frame late is allowed";
    const auto p = w.afterFrame(*s);
    st::botaonoturno::liga = st::ligado::acion;
    ASSERT_TRUE(p.has_value());
    EXPECT_NE(p->find("night flag"), std::string::npos) << *p;
  }
  {
    headless::RunWatch w;
    st::AdsScript::tempomuda = 1;
    std::optional<std::string> p;
    int frames = 0;  // of 1/60 s, without the ticks that would end it
    while (!p && frames < 1000) {
      p = w.afterFrame(*s);
      ++frames;
    }
    st::AdsScript::tempomuda = 0;
    ASSERT_TRUE(p.has_value());
    EXPECT_NE(p->find("loading overlay"), std::string::npos) << *p;
    EXPECT_NEAR(frames, 300, 1) << "just past five seconds";
  }
}

// Two interstitials planted a few frames apart: the watch names the second.
TEST(MonkeyInvariants, TwoInterstitialsCloserThanTheIntervalAreNamed) {
  AppSandbox box;
  auto s = session(box, "pagina1");
  for (int i = 0; i < 6; ++i) s->frame(1.0f / 60);
  sim::SimulatedAdService& ads = s->ads();
  const auto showOne = [&] {
    const eng::InterstitialAd ad = ads.createInterstitial("planted");
    ads.loadInterstitial(ad, ads.buildRequest());
    ads.advance(ads.config().loadDelay + 1);
    ads.show(ad);
    ASSERT_TRUE(ads.shown().has_value());
  };
  headless::RunWatch w;
  showOne();
  EXPECT_EQ(w.afterFrame(*s), std::nullopt) << "the first one";
  EXPECT_EQ(w.afterFrame(*s), std::nullopt) << "the same one still shown";
  ASSERT_TRUE(ads.close());
  ads.settle();
  for (int i = 0; i < 3; ++i) {
    s->frame(1.0f / 60);
    EXPECT_EQ(w.afterFrame(*s), std::nullopt);
  }
  showOne();
  const auto p = w.afterFrame(*s);
  ads.close();
  ads.settle();
  ASSERT_TRUE(p.has_value());
  EXPECT_NE(p->find("an interstitial came"), std::string::npos) << *p;
}

TEST(MonkeyInvariants, OnlyTheStepsTheAppEndsOnPurposeMayBeAbandoned) {
  struct Case {
    const char* line;
    int32_t stage;  // the reader's, as the frame began
    bool expected;
  };
  const Case cases[] = {
      {"click handler abandoned: \"InputFieldprocurar\" holds no whole number: \"x\"", 4, true},
      {"click handler abandoned: no chapter list has been shown yet", 0, true},
      {"the stored translation TB cannot be loaded; using BLIVRE", 4, true},
      {"page start of ligado abandoned: no object named \"Container\"", 0, false},
      {"page start of ligado abandoned: no object named \"Panel2\"", 0, false},
      {"click handler abandoned: no object named \"Textcomp0\"", 1, true},
      {"click handler abandoned: no object named \"Textcomp0\"", 2, true},
      {"click handler abandoned: no object named \"Textcomp0\"", 4, false},
      {"click handler abandoned: no object named \"Textcomp0\"", 3, false},
      {"tick of pagina2 abandoned: no object named \"Textcomp3\"", 2, false},
      {"click handler abandoned: bookmark not saved: disk full", 4, false},
      {"tick of loading abandoned: object \"cir3\" has no SpriteRenderer", 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(headless::diagnosticIsExpected(c.line, c.stage), c.expected) << c.line << " at stage " << c.stage;
}

// A break planted in the checks (the app is not changed): the first frame on
// the reader page. The run names the seed and the event, and a replay to
// that event meets it there again, while one that stops just before does not.
TEST(Monkey, APlantedBreakIsReportedWithItsSeedAndEventAndReplays) {
  AppSandbox box;
  headless::MonkeyOptions o;
  o.seed = 11;
  o.events = 5000;
  o.replay = "josue";
  o.extraCheck = [](host::HostSession& s) -> std::optional<std::string> {
    if (s.engine().currentPage() == "pagina1") return std::string("planted: the reader page is shown");
    return std::nullopt;
  };
  const headless::SessionMaker make = [&](host::LineSink diag, uint32_t shuffle, const std::string& files) {
    return session(box, "inicio", std::move(diag), shuffle, files);
  };
  std::ostringstream first;
  const headless::MonkeyReport r = headless::runMonkey(o, make, first);
  ASSERT_TRUE(r.failure.has_value()) << first.str();
  const int64_t at = r.failure->event;
  ASSERT_GT(at, 0) << "the break needs events to reach it";
  EXPECT_EQ(r.failure->seed, 11u);
  EXPECT_EQ(r.failure->what, "planted: the reader page is shown");
  EXPECT_NE(first.str().find("monkey: seed 11, event " + std::to_string(at) + " ("), std::string::npos) << first.str();
  EXPECT_NE(first.str().find("replay with: josue --monkey 11 --events " + std::to_string(at + 1) + " --stop-at " +
                             std::to_string(at)),
            std::string::npos)
      << first.str();

  o.stopAt = at;
  o.trace = true;
  std::ostringstream replay;
  const headless::MonkeyReport again = headless::runMonkey(o, make, replay);
  ASSERT_TRUE(again.failure.has_value()) << replay.str();
  EXPECT_EQ(again.failure->event, at);
  EXPECT_EQ(again.failure->action, r.failure->action);
  EXPECT_NE(replay.str().find("monkey: event " + std::to_string(at) + ": " + r.failure->action), std::string::npos)
      << "the trace prints the event";

  o.stopAt = at - 1;
  o.trace = false;
  std::ostringstream before;
  const headless::MonkeyReport shorter = headless::runMonkey(o, make, before);
  EXPECT_FALSE(shorter.failure.has_value()) << before.str();
  EXPECT_EQ(shorter.events, at);
  EXPECT_NE(before.str().find("monkey: stopped after event " + std::to_string(at - 1) + ": "), std::string::npos)
      << before.str();
}

#if defined(__SANITIZE_ADDRESS__)
// A run that a sanitizer ends (here a read after free planted in the checks)
// still names its seed, its event and the replay.
TEST(MonkeyDeathTest, ARunASanitizerEndsStillNamesItsEvent) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  AppSandbox box;
  headless::MonkeyOptions o;
  o.seed = 4;
  o.events = 200;
  o.replay = "josue";
  o.extraCheck = [](host::HostSession& s) -> std::optional<std::string> {
    if (s.engine().frameCount() < 40) return std::nullopt;
    int* volatile gone = new int(1);
    delete gone;
    return std::to_string(*gone);
  };
  const headless::SessionMaker make = [&](host::LineSink diag, uint32_t shuffle, const std::string& files) {
    return session(box, "inicio", std::move(diag), shuffle, files);
  };
  std::ostringstream out;
  EXPECT_DEATH(headless::runMonkey(o, make, out),
               "monkey: seed 4, event [0-9]+ \\(.*\\) ended the process; replay with: josue --monkey 4 --events");
}
#endif

// A voice that takes every utterance and is never heard: reading aloud
// starts and stays on, so "Pausar", "Continuar" and the rest are shown.
class MuteVoice : public eng::SpeechService {
 public:
  std::string problem() const override { return {}; }
  void speak(const eng::Utterance&) override {}
  void pause() override {}
  void resume() override {}
  void stop() override {}
  void stopAfterCurrent() override {}
  void setVolume(float) override {}
  std::vector<eng::SpeechEvent> poll() override { return {}; }
};

// A seeded run on the reader presses the buttons of reading aloud and those
// the reader's pages gained lately, by what they say when pressed.
TEST(Monkey, ReachesTheListeningButtonsAndTheNewerOnes) {
  AppSandbox box;
  MuteVoice voice;
  const std::vector<std::string> wanted = {"Ouvir",    "Pausar",    "Parar",   "Anterior",  "Seguinte",
                                           "Destacar", "Capítulos", "Leitura", "Anotações", "Exportar"};
  // Where one seeded run goes follows every page's layout, so a run that
  // misses a button is not a fault; a few seeds together must reach them all.
  std::map<std::string, int> pressed;
  const auto missing = [&] {
    std::string m;
    for (const std::string& caption : wanted)
      if (!pressed.contains(caption)) m += caption + " ";
    return m;
  };
  for (uint32_t seed = 4; seed < 10 && !missing().empty(); ++seed) {
    headless::MonkeyOptions o;
    o.seed = seed;
    o.events = 1500;
    const headless::SessionMaker make = [&](host::LineSink diag, uint32_t shuffle, const std::string& files) {
      return session(box, "pagina1", std::move(diag), shuffle, files, &voice);
    };
    std::ostringstream out;
    const headless::MonkeyReport r = headless::runMonkey(o, make, out);
    ASSERT_FALSE(r.failure.has_value()) << "seed " << seed << ": " << out.str();
    for (const auto& [what, n] : r.pressed) pressed[what] += n;
  }
  std::string all;
  for (const auto& [what, n] : pressed) all += what + " " + std::to_string(n) + "\n";
  EXPECT_EQ(missing(), "") << "never pressed in six seeded runs; pressed:\n" << all;
}

// The files a run makes (exports to names typed at random on "Anotações")
// go to its scratch folder, never to the working folder, and the folder
// goes with the run. A path in the field that would lead out of the folder
// (put there every frame: absolute, or climbing out with "..") never does.
TEST(Monkey, KeepsTheFilesItMakesInAScratchFolderOfItsOwn) {
  AppSandbox box;
  ScopedTempDir work, outside;
  const std::string climbed = "josue-monkey-climbed-" + std::to_string(::getpid()) + ".json";
  const std::string planted[] = {(outside.path() / "fora.json").string(), "../" + climbed, "a/../../" + climbed,
                                 std::string("..\0/x", 5)};
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  headless::MonkeyOptions o;
  o.seed = 5;
  o.events = 1500;
  std::string scratch;
  size_t most = 0, frames = 0;  // the most files seen in it after a frame
  o.extraCheck = [&](host::HostSession& s) -> std::optional<std::string> {
    scratch = s.engine().service<app::Settings>().filesDir;
    std::error_code ec;
    const auto files = std::distance(std::filesystem::directory_iterator(scratch, ec), {});
    most = std::max(most, static_cast<size_t>(files));
    if (eng::Object* field = s.engine().tryFind("InputFieldarquivo"); field && field->activeInHierarchy())
      field->get<eng::InputField>().setText(planted[frames++ % std::size(planted)]);
    return std::nullopt;
  };
  const headless::SessionMaker make = [&](host::LineSink diag, uint32_t shuffle, const std::string& files) {
    return session(box, "anotacoes", std::move(diag), shuffle, files);
  };
  std::ostringstream out;
  const headless::MonkeyReport r = headless::runMonkey(o, make, out);
  std::filesystem::current_path(before);
  ASSERT_FALSE(r.failure.has_value()) << out.str();
  ASSERT_GT(r.pressed.count("Exportar"), 0u) << "the run exports";
  EXPECT_GT(most, 0u) << "what it exported is in its folder";
  EXPECT_TRUE(std::filesystem::is_empty(work.path())) << "nothing in the working folder";
  EXPECT_TRUE(std::filesystem::is_empty(outside.path())) << "nothing where an absolute path led";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / climbed)) << "nothing above it";
  ASSERT_FALSE(scratch.empty());
  EXPECT_FALSE(std::filesystem::exists(scratch)) << "the folder goes with the run";
}

// The command line: a short run from every page the app can start on holds
// every invariant (the sanitizers watching), and says so.
class MonkeyShortRun : public ::testing::TestWithParam<const char*> {};

TEST_P(MonkeyShortRun, HoldsOnEveryStartPage) {
  AppSandbox box;
  headless::Options o;
  ASSERT_EQ(headless::parseArgs({"--monkey", "3", "--events", "1500", "--page", GetParam()}, o), std::nullopt);
  o.content = box.contentDir().string();
  std::ostringstream out, err;
  EXPECT_EQ(headless::run(o, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("monkey: seed 3: 1500 events"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("every invariant held"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(StartPages, MonkeyShortRun,
                         ::testing::Values("inicio", "pagina1", "daniel", "eclesiastes", "busca"));

TEST(MonkeyArgs, RefuseWhatTheyCannotRun) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--monkey", "x"}, "--monkey needs a seed"},
      {{"--monkey", "1", "--events", "-2"}, "--events needs"},
      {{"--monkey", "1", "--script", "a.txt"}, "plays no script"},
      {{"--headless", "--script", "a.txt", "--stop-at", "3"}, "are for --monkey"},
  };
  for (const auto& [args, message] : cases) {
    headless::Options o;
    const auto p = headless::parseArgs(args, o);
    ASSERT_TRUE(p.has_value()) << message;
    EXPECT_NE(p->find(message), std::string::npos) << *p;
  }
}

}  // namespace
