// Following the system: night mode follows a dark look preferred until the
// reader chooses one (the night switch or a theme), also across a restart;
// less motion opens the menu at once and a fling glides no further.
#include <gtest/gtest.h>

#include "app/state/state.h"
#include "engine/core/components.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// The whole RGBA of the home page's Canvas image in each look, compared exactly, so one colour is
// enough to tell night from day.
const json kNightHome = {55, 164, 180, 255};
const json kDayHome = {178, 177, 85, 255};
// Three frames run before the dump so that a change made just before it in a script has reached
// the picture. Each use in a script adds one entry to what homeColours returns.
const std::string kHome = "frames 3\ndump Canvas\n";

std::vector<json> homeColours(const RunResult& r) {
  std::vector<json> out;
  for (const json& j : r.dumps("Canvas")) out.push_back(j["imageColor"]);
  return out;
}

TEST(SystemLook, NightModeFollowsTheSystemUntilTheReaderChooses) {
  struct Case {
    const char* what;
    bool dark;
    std::string script;
    // One colour for each kHome in the script, in the same order; a missing or extra dump fails
    // the comparison as a wrong colour does.
    std::vector<json> seen;
  };
  // In the last two cases the system goes light and then dark again after the choice. It ends on
  // dark, so a page still following it would show kNightHome, and the expected kDayHome proves
  // that the choice holds.
  const Case cases[] = {
      {"a dark system at the first start", true, kHome, {kNightHome}},
      {"a light one", false, kHome, {kDayHome}},
      {"the system changing while the app runs",
       false,
       kHome + "system dark\n" + kHome + "system light\n" + kHome,
       {kDayHome, kNightHome, kDayHome}},
      {"the switch chosen: the system no longer followed",
       true,
       kHome + "tap ButtonMenu\nframes 25\ntap ButtonNoturno\n" + kHome + "system light\nsystem dark\n" + kHome,
       {kNightHome, kDayHome, kDayHome}},
      {"a theme chosen on the page Leitura",
       true,
       "tap ButtonMenu\nframes 25\ntap ButtonLeituramenu\nframes 3\ntap ButtonTemaClaro\nframes 2\nback\nframes 2\n" +
           kHome + "system light\nsystem dark\n" + kHome,
       {kDayHome, kDayHome}},
  };
  for (const Case& c : cases) {
    // A new sandbox for each case keeps a look chosen in one from being the starting point of the
    // next.
    AppSandbox box;
    RunOptions o;
    o.prefersDark = c.dark;
    const RunResult r = box.run(c.script, o);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(homeColours(r), c.seen) << c.what;
  }
}

TEST(SystemLook, AChoiceOutlivesARestart) {
  // Both runs share this sandbox, which is what lets the second find the first one's choice. The
  // system prefers dark both times, so a day look in the second can only come from the stored
  // choice.
  AppSandbox box;
  RunOptions dark;
  dark.prefersDark = true;
  ASSERT_EQ(box.run("frames 3\ntap ButtonMenu\nframes 25\ntap ButtonNoturno\nframes 3\n", dark).status, 0);
  const RunResult again = box.run(kHome, dark);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(homeColours(again), std::vector<json>{kDayHome}) << "turned off by the reader, off it stays";
}

struct Home {
  explicit Home(bool lessMotion) : app([lessMotion](app::AppOptions& o) { o.reducedMotion = lessMotion; }) {
    app.start("inicio");
    app.frames(3);
  }
  // Where the menu stands in its slide: the value falls to about 0 when it is fully open.
  float menu() { return app.e().find("MenuLateral").getInChildren<eng::Scrollbar>().value(); }
  InProcessApp app;
};

TEST(SystemLook, LessMotionOpensTheMenuInOneTick) {
  for (bool less : {false, true}) {
    Home h(less);
    h.app.tap("ButtonMenu");
    h.app.frames(1);
    // Comparing with the flag checks both ways in one line: open after one frame with less motion,
    // and not yet open without it.
    EXPECT_EQ(h.menu() < 1e-4f, less) << (less ? "open at once" : "still sliding");
    h.app.frames(30);
    EXPECT_LT(h.menu(), 1e-4f) << "open in the end either way";
  }
}

TEST(SystemLook, LessMotionFlingsNoGlide) {
  InProcessApp a([](app::AppOptions& o) { o.reducedMotion = true; });
  a.start("pagina1");
  a.frames(8);
  eng::Scrollbar& bar = a.e().find("PanelScroolView").getInChildren<eng::Scrollbar>();
  eng::Vec2 p{400, 300};
  a.pointer(eng::PointerEvent::Kind::Down, p);
  // Six moves of 60 take the finger from y 300 to 660, and it lifts without a pause, as a fling
  // does.
  for (int i = 0; i < 6; ++i) {
    p.y += 60;
    a.pointer(eng::PointerEvent::Kind::Move, p);
  }
  a.pointer(eng::PointerEvent::Kind::Up, p);
  const float released = bar.value();
  a.frames(10);
  // Exact equality is meant: ten frames of even a slight glide would change the value.
  EXPECT_EQ(bar.value(), released) << "the text stays where the finger left it";
}

}  // namespace
