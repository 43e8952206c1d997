// The text size between the cycle's steps: a pinch, Ctrl + wheel and Ctrl +
// plus / minus / zero (the headless verbs "pinch" and "zoom"), within the
// cycle's range, kept by the bookmark, the verse at the top staying there.
#include <gtest/gtest.h>

#include "app/comfort/lugar.h"
#include "app/prefs_file.h"
#include "app/state/state.h"
#include "engine/core/components.h"
#include "engine/platform/prefs.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::PointerEvent;
using namespace testsupport;

// The eight frames let the verse rows be built before a script zooms or taps; the text then stands
// at its usual size, 40.
const std::string kOpenChapter = "type InputFieldprocurar 3\ntap Button1\nframes 8\n";

TEST(TextZoom, PinchesAndZoomStepsSizeTheTextWithinTheCycle) {
  struct Case {
    const char* what;
    std::string steps;
    int size;
  };
  // Each zoom step multiplies or divides by 1.1: 40 * 1.1 = 44, and 40 / 1.1 = 36.4 is drawn as
  // 36. A pinch scales by the ratio of the finger distances: 300 / 200 gives 60, 150 / 300 gives
  // 20. The size button adds 10 to the size in between, 44 to 54, rather than returning to a step
  // of the cycle.
  const Case cases[] = {
      {"a step larger", "zoom 1", 44},
      {"a step smaller", "zoom -1", 36},
      {"steps add up between whole sizes", "zoom 2\nframes 6\nzoom 1", 53},  // 40 * 1.1^3 = 53.24
      {"no larger than the cycle's largest", "zoom 30", 70},
      {"no smaller than its smallest", "zoom -30", 20},
      {"zero gives the usual size", "zoom 3\nframes 6\nzoom reset", 40},
      {"fingers apart by half again", "pinch 400 800 200 300 0.5", 60},
      {"fingers together", "pinch 400 800 300 150 0.5", 20},
      {"the cycle goes on from a size between", "zoom 1\nframes 8\ntap Buttonsize", 54},
  };
  for (const Case& c : cases) {
    AppSandbox box;
    const RunResult r = box.run(kOpenChapter + c.steps + "\nframes 8\ndump Textcomp1\ndump Textcomp9\n");
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], c.size) << c.what;
    EXPECT_EQ(r.object("Textcomp9")["fontSize"], c.size) << c.what << ": every row";
  }
}

TEST(TextZoom, TheBookmarkKeepsASizeBetweenTheCyclesSteps) {
  AppSandbox box;
  const RunResult r = box.run(kOpenChapter + "zoom 1\nframes 8\ntap Buttonmarcador\nframes 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Read from the preferences file itself once the run is over, so it is the saved value that is
  // checked and not the one in memory.
  EXPECT_EQ(eng::Preferences(box.prefsFile().string(), app::kPrefsFormat).getInt("fonte"), 44);
}

struct Reader {
  Reader() {
    app.start("pagina1");
    app.frames(8);
  }
  // The steps are handed in for a single frame, so they count once; the eight frames after it
  // carry no zoom and give the rows time to be rebuilt.
  void zoom(float steps) {
    eng::FrameInput in;
    in.zoomSteps = steps;
    app.e().frame(kFrameSeconds, in);
    app.frames(8);
  }
  InProcessApp app;
};

TEST(TextZoom, TheVerseAtTheTopStaysAtTheTop) {
  Reader r;
  eng::Engine& e = r.app.e();
  e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.6f);
  r.app.frames(2);
  const auto before = app::lugar::placeNow(e);
  ASSERT_TRUE(before);
  // Near the start of the chapter the verse could stay the same without any care being taken, so
  // the test insists on a place further down.
  ASSERT_GT(before->verse, 3);
  // Both zooms are compared with the same first place, so drift from the first would add to the
  // second. The sizes go from 40 up to about 48, then down to about 33.
  for (float steps : {2.0f, -4.0f}) {
    r.zoom(steps);
    const auto after = app::lugar::placeNow(e);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->verse, before->verse) << steps;
    EXPECT_NEAR(after->fraction, before->fraction, 0.05) << steps;
  }
}

TEST(TextZoom, ASecondFingerCallsOffTheFirstOnesTap) {
  Reader r;
  const eng::WorldRect b = r.app.e().find("Buttonsize").worldRect();
  const eng::Vec2 on{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  r.app.pointer(PointerEvent::Kind::Down, on);
  eng::FrameInput second;
  // The last value is the pointer's id. The second finger lands 300 above the button while the
  // first still holds it.
  second.pointer.push_back({PointerEvent::Kind::Down, {on.x, on.y - 300}, 1});
  r.app.e().frame(kFrameSeconds, second);
  eng::FrameInput lift;
  lift.pointer.push_back({PointerEvent::Kind::Up, {on.x, on.y - 300}, 1});
  // The first finger lifts where it went down, on the button, which alone would be a tap and take
  // the size from 40 to 50. The distance between the fingers never changes, so no pinch alters the
  // size either.
  lift.pointer.push_back({PointerEvent::Kind::Up, on, 0});
  r.app.e().frame(kFrameSeconds, lift);
  r.app.frames(8);
  EXPECT_EQ(app::state::pagina2::fonte, 40) << "the text-size button was not pressed";
}

}  // namespace
