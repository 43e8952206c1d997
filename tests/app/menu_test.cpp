// The side menu of the home page: opening from "ButtonMenu", and the release
// that closes it or lets it spring back open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

constexpr float kHandleSize = 0.5295897f;

const std::string kWatch = "dump Scrollbarlate\ndump PanelMenuLateral\n";

TEST(SideMenu, OpensInTwentyOrTwentyOneTicksAtSixtyPerSecond) {
  AppSandbox box;
  for (std::optional<uint32_t> seed : plainAndShuffled({2, 13})) {
    RunOptions o;
    o.shuffleSeed = seed;
    // Taps and drags anywhere before the first opening change nothing.
    RunResult r = box.run("frames 1\ntap 700 300\ndrag 300 340 100 340 0.1\n" + kWatch + "tap ButtonMenu\n" +
                              repeat(kWatch + "frames 1\n", 24),
                          o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> bar = r.dumps("Scrollbarlate");
    std::vector<json> backdrop = r.dumps("PanelMenuLateral");
    ASSERT_EQ(bar.size(), 25u);
    EXPECT_EQ(bar[0]["value"], 1.0) << "closed after the page start";
    EXPECT_EQ(bar[0]["handleSize"].get<float>(), kHandleSize);
    EXPECT_EQ(backdrop[0]["enabled"]["image"], false);
    // bar[k] follows k ticks of the opening, the tap's own included.
    int ticks = 0;
    for (size_t k = 1; k < bar.size(); ++k) {
      double v = bar[k]["value"], before = bar[k - 1]["value"];
      if (before > 0) {
        EXPECT_NEAR(before - v, 0.05, 1e-5) << "tick " << k;
      }
      if (v <= 0 && ticks == 0) ticks = static_cast<int>(k);
      if (before <= 0) {
        EXPECT_EQ(v, before) << "rests once open";
      }
    }
    EXPECT_TRUE(ticks == 20 || ticks == 21) << ticks;
    EXPECT_EQ(backdrop[1]["enabled"]["image"], true);
    EXPECT_EQ(backdrop[1]["imageColor"], json({23, 24, 9, 202}));
  }
}

// The release decides: from 0.35 on the menu slides shut, below it slides
// back open. The drag moves the handle by its distance over the track
// length times (1 - handle size); the track runs right to left.
TEST(SideMenu, AReleaseFromADragClosesOrSpringsBackAtTheThreshold) {
  struct Case {
    double target;  // the value the drag leaves
    bool closes;
  };
  const Case cases[] = {{0.34, false}, {0.36, true}, {0.2, false}, {0.8, true}};
  AppSandbox box;
  // The open menu's geometry and resting value.
  RunResult open = box.run("tap ButtonMenu\nframes 25\n" + kWatch);
  ASSERT_EQ(open.status, 0) << open.err;
  const json bar0 = open.dumps("Scrollbarlate").back();
  const double track = bar0["size"][0].get<double>() * (1 - kHandleSize);
  const double rest = bar0["value"];
  ASSERT_LE(rest, 0);
  for (std::optional<uint32_t> seed : plainAndShuffled({6})) {
    for (const Case& c : cases) {
      RunOptions o;
      o.shuffleSeed = seed;
      // One move (0.01 s is a single frame): the value is rest + distance / track.
      char drag[96];
      std::snprintf(drag, sizeof drag, "drag 300 340 %.4f 340 0.01\n", 300 - (c.target - rest) * track);
      RunResult r = box.run("tap ButtonMenu\nframes 25\n" + std::string(drag) + kWatch + "frames 30\n" + kWatch, o);
      ASSERT_EQ(r.status, 0) << r.err;
      std::vector<json> bar = r.dumps("Scrollbarlate");
      std::vector<json> backdrop = r.dumps("PanelMenuLateral");
      ASSERT_EQ(bar.size(), 2u);
      double released = bar[0]["value"];
      SCOPED_TRACE(c.target);
      // The release frame's tick takes its first step already.
      EXPECT_NEAR(released, c.target + (c.closes ? 0.05 : -0.05), 1e-3);
      EXPECT_EQ(backdrop[0]["enabled"]["image"], !c.closes) << "disabled in the tick of the release";
      if (c.closes) {
        EXPECT_GT(bar[1]["value"].get<double>(), 1);
        EXPECT_LT(bar[1]["value"].get<double>(), 1.05 + 1e-5);
      } else {
        EXPECT_LE(bar[1]["value"].get<double>(), 0);
        EXPECT_GT(bar[1]["value"].get<double>(), -0.05 - 1e-5);
      }
      EXPECT_EQ(backdrop[1]["enabled"]["image"], !c.closes);
    }
  }
}

// After a close the last decision stays "closing"; the tap's press, a frame
// before its release, clears it, so the menu opens again.
TEST(SideMenu, OpensAgainAfterAClose) {
  AppSandbox box;
  RunResult r = box.run("tap ButtonMenu\nframes 25\ndrag 300 340 40 340 0.1\nframes 30\n" + kWatch +
                        "tap ButtonMenu\nframes 25\n" + kWatch);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> bar = r.dumps("Scrollbarlate");
  std::vector<json> backdrop = r.dumps("PanelMenuLateral");
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_GT(bar[0]["value"].get<double>(), 1) << "closed";
  EXPECT_EQ(backdrop[0]["enabled"]["image"], false);
  EXPECT_LE(bar[1]["value"].get<double>(), 0) << "open again";
  EXPECT_EQ(backdrop[1]["enabled"]["image"], true);
}

// --- in-process: presses and releases one frame at a time -------------------

class Direct : public InProcessApp {
 public:
  Direct() { start("inicio"); }
  eng::Scrollbar& bar() { return e().find("Scrollbarlate").get<eng::Scrollbar>(); }
  bool backdrop() { return e().find("PanelMenuLateral").get<eng::Image>().enabled(); }
  // A press at `at`, the bar left at `value` as a drag would leave it, then
  // the release there.
  void dragRelease(eng::Vec2 at, float value) {
    pointer(eng::PointerEvent::Kind::Down, at);
    bar().setValue(value);
    pointer(eng::PointerEvent::Kind::Up, at);
  }
  void open() {
    tap("ButtonMenu");
    frames(22);
    ASSERT_LE(bar().value(), 0);
  }

  // A point on the open menu's panel that holds no button (y up).
  const eng::Vec2 onMenu{300, 940};
  // A point on the backdrop beside the menu.
  const eng::Vec2 beside{700, 940};
};

TEST(SideMenu, ExactlyThePointThreeFiveReleaseCloses) {
  struct Case {
    float value;
    bool closes;
  };
  const Case cases[] = {{0.35f, true}, {std::nextafter(0.35f, 0.0f), false}};
  for (const Case& c : cases) {
    Direct d;
    d.open();
    d.dragRelease(d.onMenu, c.value);
    EXPECT_NEAR(d.bar().value(), c.value + (c.closes ? 0.05f : -0.05f), 1e-6) << c.value;
    EXPECT_EQ(d.backdrop(), !c.closes) << c.value;
  }
}

TEST(SideMenu, APressStopsARunningReleaseAnimation) {
  Direct d;
  d.open();
  d.dragRelease(d.onMenu, 0.5f);
  d.frames(2);
  const float moving = d.bar().value();
  EXPECT_NEAR(moving, 0.65f, 1e-5);
  d.pointer(eng::PointerEvent::Kind::Down, d.beside);
  d.frames(5);
  EXPECT_EQ(d.bar().value(), moving) << "held where the press stopped it";
  // The release decides again from there.
  d.pointer(eng::PointerEvent::Kind::Up, d.beside);
  d.frames(20);
  EXPECT_GT(d.bar().value(), 1);
}

TEST(SideMenu, AfterACloseAReleaseBelowTheThresholdOpensItWithoutTheBackdrop) {
  Direct d;
  d.open();
  d.dragRelease(d.onMenu, 0.6f);
  d.frames(20);
  ASSERT_GT(d.bar().value(), 1);
  ASSERT_FALSE(d.backdrop());
  d.dragRelease(d.beside, 0.2f);
  d.frames(10);
  EXPECT_LE(d.bar().value(), 0);
  EXPECT_FALSE(d.backdrop()) << "only the menu button shows it";
}

// The backdrop covers the menu button once the menu moves, so this click
// comes from the button itself rather than a tap.
TEST(SideMenu, AClickWhileOpeningStartsAgainFromTheClosedEnd) {
  Direct d;
  d.tap("ButtonMenu");
  d.frames(6);
  EXPECT_NEAR(d.bar().value(), 0.65f, 1e-5);
  for (const auto& fn : d.e().find("ButtonMenu").get<eng::Button>().listeners()) fn();
  d.frames(1);
  EXPECT_NEAR(d.bar().value(), 0.95f, 1e-5);
  d.frames(20);
  EXPECT_LE(d.bar().value(), 0);
}

TEST(SideMenu, TheHandleSizeIsForcedAtEveryTick) {
  Direct d;
  d.bar().setSize(0.9f);
  d.frames(1);
  EXPECT_EQ(d.bar().size(), kHandleSize);
}

}  // namespace
