// The ad schedule end to end on the headless host: the start-up requests,
// the 500 s rule, the loading overlay at a trigger, the closed event and the
// failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ads/AdsScript.h"
#include "app/state/state.h"
#include "hosts/sim/ad_service.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

int count(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

json local(const RunResult& r, const std::string& name) { return r.object(name)["local"]; }
const json kOnScreen = json::array({0.0, 0.0, 0.0});
const json kAway = json::array({4000.0, 0.0, 0.0});

// Opens chapter 5 from the home page: the reader page's start changes the chapter.
const char* kOpenChapter5 = "type InputFieldprocurar 5\ntap Button1\n";

TEST(AdSchedule, StartUpRequestsInOrderOnceAndTheBannerShowsWhenLoaded) {
  AppSandbox box;
  // The back key from the reader page loads the home page again: its ad
  // script duplicate removes itself, so nothing is requested twice.
  RunResult r = box.run(std::string("ads\nwait 3\nads\n") + kOpenChapter5 + "frames 2\nback\nframes 2\npage\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ads, (std::vector<std::string>{
                       "initialize",
                       "createBanner test-banner 320x50 top = banner1",
                       "buildRequest = request2",
                       "loadBanner banner1 request2",
                       "createInterstitial test-interstitial = interstitial3",
                       "subscribeClosed interstitial3",
                       "buildRequest = request4",
                       "loadInterstitial interstitial3 request4",
                   }));
  EXPECT_EQ(r.out.at(0), R"({"ads":{"banner":null,"interstitial":null}})");
  EXPECT_EQ(r.out.at(1), R"({"ads":{"banner":[240.0,0.0,320.0,50.0],"interstitial":null}})");
  EXPECT_EQ(r.out.back(), R"({"page":"inicio"})");
}

TEST(AdSchedule, NoOverlayForChapterChangesInTheFirst500Seconds) {
  AppSandbox box;
  RunResult r =
      box.run(std::string("wait 400\n") + kOpenChapter5 +
              "frames 2\ndump Panelloading\nwait 99\ntap Buttonright\nframes 2\ndump Panelloading\ndump Textcomp0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(local(r, "Panelloading"), kAway);
  EXPECT_EQ(r.object("Textcomp0")["text"], "Josué 6 \n");
  EXPECT_EQ(count(r.ads, "isLoaded"), 0);
  EXPECT_EQ(count(r.ads, "show"), 0);
}

TEST(AdSchedule, AfterMoreThan500SecondsAChapterChangeShowsTheOverlayAndTheInterstitialOnce) {
  for (std::optional<uint32_t> seed : plainAndShuffled({7})) {
    SCOPED_TRACE(seed ? "shuffled" : "in order");
    AppSandbox box;
    RunOptions o;
    o.shuffleSeed = seed;
    RunResult r = box.run(std::string("wait 501\n") + kOpenChapter5 +
                              "frames 2\ndump Panelloading\nads\n"
                              "wait 1\n"
                              "tap Buttonright\n"  // taken by the interstitial, which covers the app
                              "tap 752 48\n"       // its close control
                              "frames 2\nads\n"
                              "tap Buttonright\nframes 2\ndump Panelloading\ndump Textcomp0\n",
                          o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> dumps = r.dumped();
    auto first = std::find_if(dumps.begin(), dumps.end(), [](const json& j) { return j["name"] == "Panelloading"; });
    ASSERT_NE(first, dumps.end());
    EXPECT_EQ((*first)["local"], kOnScreen);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(),
                         R"({"ads":{"banner":[240.0,0.0,320.0,50.0],"interstitial":"interstitial3"}})"),
              1);
    EXPECT_EQ(
        std::count(r.out.begin(), r.out.end(), R"({"ads":{"banner":[240.0,0.0,320.0,50.0],"interstitial":null}})"), 1);
    // The second change, a second later, triggers nothing: the overlay has
    // ended on its own and stays away, and nothing more is shown.
    EXPECT_EQ(local(r, "Panelloading"), kAway);
    EXPECT_EQ(r.object("Textcomp0")["text"], "Josué 6 \n");
    EXPECT_EQ(count(r.ads, "isLoaded"), 1);
    EXPECT_EQ(count(r.ads, "show"), 1);
    // The close requested the next interstitial, from the main thread.
    std::vector<std::string> tail(r.ads.end() - 6, r.ads.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "isLoaded interstitial3 = true",
                        "show interstitial3",
                        "createInterstitial test-interstitial = interstitial5",
                        "subscribeClosed interstitial5",
                        "buildRequest = request6",
                        "loadInterstitial interstitial5 request6",
                    }));
  }
}

TEST(AdSchedule, BackWhileTheInterstitialShowsClosesItAndReachesNoPage) {
  AppSandbox box;
  RunResult r = box.run(std::string("wait 501\n") + kOpenChapter5 +
                        "frames 2\nwait 1\nads\n"
                        "back\nframes 2\nads\npage\n"  // closes the interstitial only
                        "key Right\nframes 8\ndump Textcomp0\n"
                        "back\nframes 2\npage\n");  // now the reader's back: home
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> shown;
  for (const std::string& l : r.out)
    if (l.rfind(R"({"ads")", 0) == 0) shown.push_back(l);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find(R"("interstitial":"interstitial3")"), std::string::npos);
  EXPECT_NE(shown[1].find(R"("interstitial":null)"), std::string::npos);
  EXPECT_EQ(countLines(r.out, R"({"page":"pagina1"})"), 1) << "the first back stayed with the ad";
  EXPECT_EQ(r.out.back(), R"({"page":"inicio"})");
  EXPECT_EQ(r.object("Textcomp0")["text"], "Josué 6 \n") << "keys reach the page again";
  // The closed event followed, as for the close control: the next one is requested.
  EXPECT_EQ(count(r.ads, "createInterstitial"), 2);
}

TEST(AdSchedule, AnInterstitialThatNeverLoadsStillBringsTheOverlayAndRestartsTheCount) {
  ScopedEnv fail("JOSUE_ADS_FAIL", "interstitial");
  AppSandbox box;
  RunResult r = box.run(std::string("wait 501\n") + kOpenChapter5 +
                        "frames 1\ndump Panelloading\nads\nwait 2\ndump Panelloading\n"
                        "wait 480\ntap Buttonright\nframes 2\ndump Panelloading\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> panels;
  for (const json& j : r.dumped())
    if (j["name"] == "Panelloading") panels.push_back(j["local"]);
  ASSERT_EQ(panels.size(), 3u);
  EXPECT_EQ(panels[0], kOnScreen);
  EXPECT_EQ(panels[1], kAway);
  EXPECT_EQ(panels[2], kAway);  // 480 s after the trigger: too soon
  EXPECT_EQ(count(r.ads, "isLoaded interstitial3 = false"), 1);
  EXPECT_EQ(count(r.ads, "show"), 0);
  EXPECT_EQ(count(r.ads, "createInterstitial"), 1);  // never requested again
  for (const std::string& l : r.diag) EXPECT_EQ(l.find("AdsScript"), std::string::npos) << l;
}

TEST(AdSchedule, BadServiceSettingsStopTheRunWithAMessage) {
  for (auto [name, value] : {std::pair{"JOSUE_ADS_FAIL", "sometimes"}, std::pair{"JOSUE_ADS_DELAY", "soon"}}) {
    ScopedEnv env(name, value);
    AppSandbox box;
    RunResult r = box.run("frames 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
  }
}

// In-process runs, to reach the ad script's fields and the page between frames.
class AdScheduleInProcess : public ::testing::Test {
 protected:
  void SetUp() override { app.start(); }
  // The app, declared after the service, goes first.
  void TearDown() override { service.stop(); }
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      service.settle();
      app.e().frame(dt);
      service.advance(dt);
    }
  }
  sim::SimulatedAdService service{sim::SimulatedAdConfig{}};
  InProcessApp app{[this](app::AppOptions& o) { o.ads = &service; }};
};

TEST_F(AdScheduleInProcess, TheTimerStopsGrowingAt510AndCountsFromTheTrigger) {
  frames(600, 1.0f);
  app::AdsScript* ads = app::state::AdsScript::instance;
  ASSERT_NE(ads, nullptr);
  EXPECT_FLOAT_EQ(ads->tem, 510.0f);
  // A chapter change where no loading panel exists (the home page): the
  // trigger ends at the panel step and is tried again at every tick.
  app::state::buttonscap::capitulo = 3;
  frames(3, 1.0f);
  EXPECT_EQ(app::state::AdsScript::tempomuda, 1.0f);
  EXPECT_FLOAT_EQ(ads->tem, 510.0f);
  EXPECT_EQ(ads->ads2, 0);
  EXPECT_EQ(service.shown(), std::nullopt);
  const auto& diag = app.e().diagnostics().lines();
  EXPECT_EQ(std::count_if(diag.begin(), diag.end(),
                          [](const std::string& l) { return l.find("Panelloading") != std::string::npos; }),
            3);
  // Back to the chapter seen before: no change, nothing more tried.
  app::state::buttonscap::capitulo = 0;
  frames(2, 1.0f);
  EXPECT_EQ(std::count_if(diag.begin(), diag.end(),
                          [](const std::string& l) { return l.find("Panelloading") != std::string::npos; }),
            3);
}

}  // namespace
