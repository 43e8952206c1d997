// Scrolling the reader as a window user and a phone user do: wheel notches
// of three lines at the current size, line, screen and end keys, and the
// glide after a fling, which slows down, stops at the ends, stops under a
// new touch and leaves a bookmark saved meanwhile at the position of the tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/prefs_file.h"
#include "engine/core/components.h"
#include "engine/platform/prefs.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::Key;
using eng::PointerEvent;
using eng::Vec2;
using testsupport::InProcessApp;
using testsupport::kFrameSeconds;

// The reader page on chapter 1 of the generated book (long enough to scroll
// many screens), optionally a few text-size steps up from 40.
class Reader {
 public:
  explicit Reader(int sizeSteps = 0) {
    app.start("pagina1");
    app.frames(8);
    for (int i = 0; i < sizeSteps; ++i) {
      app.tap("Buttonsize");
      app.frames(6);
    }
  }
  eng::Engine& e() { return app.e(); }
  eng::ScrollView& view() { return e().find("PanelScroolView").get<eng::ScrollView>(); }
  eng::Scrollbar& bar() { return view().verticalScrollbar->get<eng::Scrollbar>(); }
  eng::WorldRect viewport() { return e().find("PanelScroolView").worldRect(); }
  // How far the text has moved up: 0 at the top.
  float offset() { return view().content->worldRect().y1 - viewport().y1; }
  float overflow() {
    const eng::WorldRect c = view().content->worldRect(), v = viewport();
    return (c.y1 - c.y0) - (v.y1 - v.y0);
  }
  Vec2 middle() {
    const eng::WorldRect v = viewport();
    return Vec2{(v.x0 + v.x1) / 2, (v.y0 + v.y1) / 2};
  }
  void key(Key k) {
    eng::FrameInput in;
    in.keys.push_back(k);
    e().frame(kFrameSeconds, in);
  }
  void wheel(float notches) {
    eng::FrameInput in;
    in.wheel = notches;
    in.wheelPos = middle();
    e().frame(kFrameSeconds, in);
  }
  // The finger moves up by `distance` over `frames` frames and lifts at once
  // (a fling), or after resting still for a while.
  void swipeUp(float distance, int frames, bool rest) {
    Vec2 p = middle();
    p.y -= distance / 2;
    app.pointer(PointerEvent::Kind::Down, p);
    for (int i = 0; i < frames; ++i) {
      p.y += distance / static_cast<float>(frames);
      app.pointer(PointerEvent::Kind::Move, p);
    }
    if (rest) app.frames(6);
    app.pointer(PointerEvent::Kind::Up, p);
  }
  // The distance moved in each of the next n frames.
  std::vector<float> steps(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      const float before = offset();
      app.frames(1);
      out.push_back(offset() - before);
    }
    return out;
  }
  InProcessApp app;
};

TEST(Scrolling, AWheelNotchMovesThreeLinesAtTheCurrentTextSize) {
  std::vector<float> notch;
  for (int steps : {0, 2}) {  // text size 40, then 60
    Reader r(steps);
    const float size = static_cast<float>(r.e().find("Textcomp1").get<eng::Text>().fontSize());
    ASSERT_EQ(size, steps == 0 ? 40 : 60);
    ASSERT_GT(r.overflow(), 2000) << "the chapter must scroll";
    const float before = r.offset();
    r.wheel(-1);
    notch.push_back(r.offset() - before);
    // Three lines of a font whose line is 1.1 to 1.25 times its size.
    EXPECT_GT(notch.back(), 3 * 1.1f * size) << size;
    EXPECT_LT(notch.back(), 3 * 1.25f * size) << size;
    r.wheel(1);
    EXPECT_NEAR(r.offset(), before, 0.01f) << "a notch the other way comes back";
  }
  EXPECT_NEAR(notch[1] / notch[0], 1.5f, 0.01f);
}

TEST(Scrolling, KeysMoveALineAScreenOrToAnEnd) {
  Reader r;
  r.wheel(-10);  // somewhere in the middle
  const float start = r.offset();
  const float line = [&] {
    r.key(Key::Down);
    const float d = r.offset() - start;
    r.key(Key::Up);
    return d;
  }();
  const float notch = [&] {
    r.wheel(-1);
    const float d = r.offset() - start;
    r.wheel(1);
    return d;
  }();
  EXPECT_NEAR(line * 3, notch, 0.05f) << "a line key is a third of a notch";
  const float screen = 0.9f * (r.viewport().y1 - r.viewport().y0);
  struct Case {
    Key key;
    float moved;
  } cases[] = {{Key::Down, line},    {Key::Up, -line},       {Key::PageDown, screen},
               {Key::Space, screen}, {Key::PageUp, -screen}, {Key::ShiftSpace, -screen}};
  for (const Case& c : cases) {
    ASSERT_NEAR(r.offset(), start, 0.05f);
    r.key(c.key);
    EXPECT_NEAR(r.offset() - start, c.moved, 0.05f) << static_cast<int>(c.key);
    r.bar().setValue(0);
    r.e().layout();
    r.key(Key::Home);
    EXPECT_FLOAT_EQ(r.bar().value(), 1) << "Home goes to the top";
    EXPECT_NEAR(r.offset(), 0, 0.01f);
    r.key(Key::End);
    EXPECT_FLOAT_EQ(r.bar().value(), 0) << "End goes to the end";
    EXPECT_NEAR(r.offset(), r.overflow(), 0.05f);
    // Back to where the case started.
    r.bar().setValue(1 - start / r.overflow());
    r.e().layout();
  }
}

TEST(Scrolling, AFlungTextGlidesOnSlowerAndSlowerThenStops) {
  Reader r;
  r.swipeUp(600, 15, false);  // 40 units a frame: 2400 units/s at release
  const float released = r.offset();
  const std::vector<float> steps = r.steps(240);
  ASSERT_GT(steps.front(), 10) << "it glides on after the finger lifts";
  for (size_t i = 1; i < steps.size(); ++i) ASSERT_LE(steps[i], steps[i - 1] + 1e-3f) << "it slows down, frame " << i;
  EXPECT_EQ(steps.back(), 0) << "it stops";
  // About half a second's worth of the release speed.
  EXPECT_NEAR(r.offset() - released, 0.5f * 2400, 0.1f * 1200);

  Reader still;
  still.swipeUp(600, 15, true);
  const std::vector<float> after = still.steps(10);
  EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0) << "a drag that ends at rest stays put";
}

TEST(Scrolling, AGlideStopsAtTheEndsAndUnderATouch) {
  {
    Reader r;
    r.bar().setValue(0.02f);  // near the end
    r.e().layout();
    r.swipeUp(600, 10, false);
    r.steps(120);
    EXPECT_FLOAT_EQ(r.bar().value(), 0) << "clamped at the end";
    EXPECT_NEAR(r.offset(), r.overflow(), 0.05f);
    EXPECT_FALSE(r.view().glide.running());
  }
  {
    Reader r;
    r.swipeUp(600, 15, false);
    r.steps(5);
    ASSERT_TRUE(r.view().glide.running());
    r.app.pointer(PointerEvent::Kind::Down, r.middle());
    const float touched = r.offset();
    const std::vector<float> held = r.steps(10);
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 0) << "the touch stopped it";
    r.app.pointer(PointerEvent::Kind::Up, r.middle());
    r.steps(10);
    EXPECT_EQ(r.offset(), touched) << "and lifting the finger does not restart it";
  }
}

TEST(Scrolling, ABookmarkSavedMidGlideKeepsThePositionOfTheTap) {
  Reader r;
  float atTap = -1;
  // Runs right after the bookmark's own listener, in the same step.
  r.e().find("Buttonmarcador").get<eng::Button>().addListener([&] { atTap = r.bar().value(); });
  r.swipeUp(600, 15, false);
  r.steps(5);
  ASSERT_TRUE(r.view().glide.running());
  r.app.tap("Buttonmarcador");
  ASSERT_GE(atTap, 0) << "the bookmark button was clicked";
  EXPECT_TRUE(r.view().glide.running()) << "a tap elsewhere leaves the glide running";
  r.steps(60);
  EXPECT_NE(r.bar().value(), atTap) << "the text went on after the save";
  eng::Preferences saved(r.app.prefsFile().string(), app::kPrefsFormat);
  EXPECT_EQ(saved.getFloat("versiculo"), atTap);
}

}  // namespace
