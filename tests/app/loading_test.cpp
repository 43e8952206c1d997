// The loading overlay shown at an ad trigger: the ring's steps, how long a
// showing lasts at a given tick rate, and its failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/loading.h"
#include "app/state/state.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;
using Levels = std::array<int, 12>;

struct Frame {
  json local;  // of "Panelloading"
  Levels levels{};
};

// One Frame per "dump Panelloading"; checks that "cir10" is never opaque and
// that every circle is a grey.
std::vector<Frame> frames(const RunResult& r) {
  std::vector<Frame> out;
  for (const json& j : r.dumped()) {
    std::string name = j["name"];
    if (name == "Panelloading") out.push_back(Frame{j["local"], {}});
    if (name.rfind("cir", 0) != 0 || out.empty()) continue;
    int n = std::stoi(name.substr(3));
    json c = j["spriteColor"];
    EXPECT_EQ(c[0], c[1]);
    EXPECT_EQ(c[0], c[2]);
    EXPECT_EQ(c[3], n == 10 ? 210 : 255) << name;
    out.back().levels[static_cast<size_t>(n)] = c[0];
  }
  return out;
}

std::string perFrameDumps(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "frames 1\ndump Panelloading\n";
  return s;
}

const char* kTrigger = "wait 501\ntype InputFieldprocurar 5\ntap Button1\n";
const json kOnScreen = json::array({0.0, 0.0, 0.0});
const json kAway = json::array({4000.0, 0.0, 0.0});
const Levels kStart{0, 21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231};

struct Showing {
  std::vector<int> steps;  // ticks of the showing at which the ring stepped, tick 1 the first
  int endTick = 0;         // tick at which the panel went away
  std::vector<Levels> levels;
};

// Reads one showing from per-frame dumps, starting from the levels before it.
Showing showing(const std::vector<Frame>& fs, size_t from, Levels before) {
  Showing s;
  size_t first = fs.size();
  for (size_t i = from; i < fs.size(); ++i) {
    if (fs[i].levels != before) {
      if (first == fs.size()) first = i;
      s.steps.push_back(static_cast<int>(i - first) + 1);
      s.levels.push_back(fs[i].levels);
      before = fs[i].levels;
    }
    if (first != fs.size() && fs[i].local == kAway) {
      s.endTick = static_cast<int>(i - first) + 1;
      break;
    }
    if (first != fs.size()) {
      EXPECT_EQ(fs[i].local, kOnScreen) << "frame " << i;
    }
  }
  return s;
}

TEST(LoadingOverlay, StepTableAtEachTickRate) {
  struct Case {
    int fps;
    std::vector<int> steps;  // empty: only the count and gaps are fixed
    int stepCount;
    double seconds;
  };
  const Case cases[] = {
      {30, {1, 5, 9, 13, 17}, 5, 0.57},
      {60, {1, 8, 15, 21, 27, 34, 41, 48, 55, 62}, 10, 1.03},
      {120, {}, 18, 1.84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps");
    AppSandbox box;
    RunOptions o;
    o.fps = c.fps;
    RunResult r = box.run(std::string(kTrigger) + perFrameDumps(c.fps * 5 / 2), o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Frame> fs = frames(r);
    Showing s = showing(fs, 0, kStart);
    ASSERT_EQ(static_cast<int>(s.steps.size()), c.stepCount);
    if (!c.steps.empty()) {
      EXPECT_EQ(s.steps, c.steps);
    }
    EXPECT_EQ(s.steps.front(), 1);
    for (size_t i = 1; i < s.steps.size(); ++i) {
      int gap = s.steps[i] - s.steps[i - 1];
      EXPECT_GE(gap, c.fps / 10) << "steps at least 0.1 s apart";
      EXPECT_LE(gap, c.fps / 10 + 1);
    }
    // The overlay ends at its last step.
    EXPECT_EQ(s.endTick, s.steps.back());
    EXPECT_NEAR(s.endTick / static_cast<double>(c.fps), c.seconds, 0.01);
    EXPECT_EQ(s.levels.at(0), (Levels{255, 0, 21, 42, 63, 84, 105, 126, 147, 168, 189, 210}));
    // A level at exactly 21 becomes 0, and only the next step takes it to 255.
    EXPECT_EQ(s.levels.at(1), (Levels{234, 255, 0, 21, 42, 63, 84, 105, 126, 147, 168, 189}));
    EXPECT_EQ(s.levels.at(2)[2], 255);
    EXPECT_EQ(fs.back().local, kAway);
  }
}

TEST(LoadingOverlay, ASecondShowingCountsAfreshAndContinuesThePattern) {
  ::setenv("JOSUE_ADS_FAIL", "interstitial", 1);  // nothing covers the reader page
  AppSandbox box;
  RunOptions o;
  o.shuffleSeed = 3;
  RunResult r = box.run(std::string(kTrigger) + perFrameDumps(150) + "wait 500\ntap Buttonright\ndump Panelloading\n" +
                            perFrameDumps(149),
                        o);
  ::unsetenv("JOSUE_ADS_FAIL");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Frame> fs = frames(r);
  // The second trigger comes in the frame of the tap's click, whose state
  // the dump right after the tap shows.
  ASSERT_EQ(fs.size(), 300u);
  Showing one = showing(fs, 0, kStart);
  Showing two = showing(fs, 150, fs[149].levels);
  EXPECT_EQ(one.steps, (std::vector<int>{1, 8, 15, 21, 27, 34, 41, 48, 55, 62}));
  EXPECT_EQ(two.steps, one.steps);
  // The levels go on from where the first showing stopped.
  Levels expect = one.levels.back();
  for (int& l : expect) l = l - 21 < 0 ? 255 : l - 21;
  EXPECT_EQ(two.levels.at(0), expect);
}

// In-process, on the reader page, to set the shared flag and break the page.
class LoadingInProcess : public ::testing::Test {
 protected:
  void SetUp() override { app.start("pagina1"); }
  void run(int n) { app.frames(n); }
  int level(int n) { return app.e().find("cir" + std::to_string(n)).get<eng::SpriteRenderer>().color().r; }
  InProcessApp app;
};

TEST_F(LoadingInProcess, RunsOnlyWhileTheFlagIsExactlyOne) {
  run(2);
  for (float flag : {0.0f, 0.5f, 2.0f}) {
    app::state::AdsScript::tempomuda = flag;
    run(10);
    EXPECT_EQ(level(0), 0) << flag;
    EXPECT_EQ(level(11), 231) << flag;
  }
  app::state::AdsScript::tempomuda = 1.0f;
  run(1);
  EXPECT_EQ(level(0), 255);
}

TEST_F(LoadingInProcess, AMissingCircleStopsTheStepsThereAndTheOverlayNeverEnds) {
  eng::Engine& e = app.e();
  e.destroy(e.find("cir5"));
  run(1);
  app::state::AdsScript::tempomuda = 1.0f;
  e.find("Panelloading").setLocalPosition({0, 0, 0});
  run(300);
  EXPECT_EQ(app::state::AdsScript::tempomuda, 1.0f);
  EXPECT_EQ(e.find("Panelloading").localPosition(), (eng::Vec3{0, 0, 0}));
  // The circles before the missing one went on stepping; those after it keep
  // their start colours.
  EXPECT_NE(level(0), 0);
  EXPECT_EQ(level(6), 126);
  EXPECT_EQ(level(11), 231);
}

}  // namespace
