// Swiping across the reader's text steps chapters as the bottom bar's arrows
// do (wrapping at the ends); the text follows the finger and settles; a
// steep drag scrolls and a short or slow one springs back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/state.h"
#include "engine/core/components.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::PointerEvent;
using eng::Vec2;
using testsupport::InProcessApp;

// The finger goes (dx, dy) from the middle of the text in `frames` frames,
// resting `rest` frames before it lifts; gives how far `content` followed
// it across while it was down.
float swipeAcross(InProcessApp& app, const char* content, float dx, float dy, int frames, int rest) {
  eng::Engine& e = app.e();
  const float home = e.find(content).worldRect().x0;
  const eng::WorldRect v = e.find("PanelScroolView").worldRect();
  Vec2 p{(v.x0 + v.x1) / 2 - dx / 2, (v.y0 + v.y1) / 2 - dy / 2};
  app.pointer(PointerEvent::Kind::Down, p);
  for (int i = 0; i < frames; ++i) {
    p.x += dx / static_cast<float>(frames);
    p.y += dy / static_cast<float>(frames);
    app.pointer(PointerEvent::Kind::Move, p);
  }
  const float followed = e.find(content).worldRect().x0 - home;
  app.frames(rest);
  app.pointer(PointerEvent::Kind::Up, p);
  return followed;
}

struct Reader {
  explicit Reader(int chapter) {
    app.start("pagina1");
    app.frames(8);
    for (int c = 0; c < chapter; ++c) {
      app.tap("Buttonright");
      app.frames(8);
    }
    home = textX();
  }
  eng::Engine& e() { return app.e(); }
  float textX() { return e().find("Panel2").worldRect().x0; }
  float scrolled() { return e().find("PanelScroolView").getInChildren<eng::Scrollbar>().value(); }
  void gesture(float dx, float dy, int frames, int rest) {
    followed = swipeAcross(app, "Panel2", dx, dy, frames, rest);
  }
  InProcessApp app;
  float home = 0;
  float followed = 0;
};

TEST(ChapterSwipe, GesturesStepWrapOrSpringBack) {
  struct Case {
    const char* what;
    int chapter;  // 0-based, shown before
    float dx, dy;
    int frames, rest;
    int after;
    bool sideways;  // the text followed the finger across
  };
  const Case cases[] = {
      {"quick to the left: the next chapter", 4, -300, 0, 10, 0, 5, true},
      {"quick to the right: the previous one", 4, 300, 20, 10, 0, 3, true},
      {"to the right on the first: the last", 0, 300, 0, 10, 0, 23, true},
      {"to the left on the last: the first", 23, -300, 0, 10, 0, 0, true},
      {"short and quick: springs back", 4, -60, 0, 3, 0, 4, true},
      {"far but resting before it lifts: springs back", 4, -300, 0, 10, 10, 4, true},
      {"slowly across most of the column", 4, -500, 0, 60, 10, 5, true},
      {"steep: scrolls instead", 4, -120, 300, 10, 10, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.chapter);
    ASSERT_EQ(app::state::buttonscap::capitulo, c.chapter);
    const float before = r.scrolled();
    r.gesture(c.dx, c.dy, c.frames, c.rest);
    EXPECT_NEAR(r.followed, c.sideways ? c.dx : 0, 1) << "the text under the finger";
    r.app.frames(30);
    EXPECT_EQ(app::state::buttonscap::capitulo, c.after);
    EXPECT_EQ(r.textX(), r.home) << "settled where it belongs";
    if (c.after == c.chapter) {
      EXPECT_EQ(r.scrolled() != before, !c.sideways) << "a swipe never scrolls, a steep drag does";
    }
  }
}

TEST(ChapterSwipe, TheNextChapterComesInFromItsSideAndSettles) {
  Reader r(4);
  r.gesture(-300, 0, 10, 0);
  const float entering = r.textX() - r.home;
  EXPECT_GT(entering, 100) << "the next chapter lies to the right";
  r.app.frames(2);
  EXPECT_LT(r.textX() - r.home, entering);
  EXPECT_GT(r.textX() - r.home, 0) << "it slides, it does not jump";
}

TEST(ChapterSwipe, LessMotionSettlesAtOnce) {
  Reader r(4);
  r.e().setReducedMotion(true);
  r.gesture(-60, 0, 3, 0);
  EXPECT_EQ(r.textX(), r.home) << "springs back in the frame of the release";
  r.gesture(-300, 0, 10, 0);
  EXPECT_EQ(r.textX(), r.home);
  r.app.frames(8);
  EXPECT_EQ(app::state::buttonscap::capitulo, 5);
}

// The sibling readers take the same gestures: Daniel's through its arrows,
// Ecclesiastes' (which has none) by stepping the shared entry index; both
// wrap at their ends.
TEST(ChapterSwipe, TheSiblingReadersStepWrapOrSpringBack) {
  struct Case {
    const char* page;
    const char* content;
    int from;  // the shared entry index before
    float dx, dy;
    int frames, rest;
    int after;
  };
  const Case cases[] = {
      {"daniel", "Textodaniel", 4, -300, 0, 10, 0, 5},
      {"daniel", "Textodaniel", 4, 300, 20, 10, 0, 3},
      {"daniel", "Textodaniel", 0, 300, 0, 10, 0, -1},  // the last entry
      {"daniel", "Textodaniel", 4, -60, 0, 3, 0, 4},
      {"daniel", "Textodaniel", 4, -120, 300, 10, 10, 4},
      {"eclesiastes", "Panel2", 4, -300, 0, 10, 0, 5},
      {"eclesiastes", "Panel2", 0, 300, 0, 10, 0, 11},
      {"eclesiastes", "Panel2", 11, -300, 0, 10, 0, 0},
      {"eclesiastes", "Panel2", 40, -300, 0, 10, 0, 2},  // outside the book: from the chapter shown, the second
      {"eclesiastes", "Panel2", 4, -300, 0, 10, 10, 4},
      {"eclesiastes", "Panel2", 4, -120, 300, 10, 10, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " from " + std::to_string(c.from) + " by " + std::to_string(c.dx) + ", " +
                 std::to_string(c.dy));
    InProcessApp app;
    app::state::Scriptbutton::buttoncapi2 = c.from;
    app::state::pagina1::capitulo = c.from;
    app.start(c.page);
    app.frames(8);
    eng::Engine& e = app.e();
    const float home = e.find(c.content).worldRect().x0;
    const int last = app::state::pagina1::maxcapitulo - 1;
    const float followed = swipeAcross(app, c.content, c.dx, c.dy, c.frames, c.rest);
    EXPECT_NEAR(followed, c.dy == 0 || std::fabs(c.dy) < std::fabs(c.dx) ? c.dx : 0, 1);
    app.frames(30);
    EXPECT_EQ(app::state::pagina1::capitulo, c.after < 0 ? last : c.after);
    EXPECT_EQ(e.find(c.content).worldRect().x0, home) << "settled where it belongs";
  }
  // The verse-array reader shows the chapter the index came to.
  InProcessApp app;
  app::state::pagina1::capitulo = 11;
  app.start("eclesiastes");
  app.frames(8);
  swipeAcross(app, "Panel2", -300, 0, 10, 0);
  app.frames(30);
  EXPECT_EQ(app.e().find("Textcomp0").get<eng::Text>().text(), "Eclesiastes 1\n");
}

}  // namespace
