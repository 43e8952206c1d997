// A reading page on a screen wider than tall: the canvas the hosts give it,
// the text column at the wider measure (capped near 70 characters) with the
// bars along the whole width, and a turn of the screen keeping the verse at
// the top where it was.
#include <gtest/gtest.h>

#include <string>

#include "app/comfort/wide.h"
#include "app/state/state.h"
#include "engine/core/components.h"
#include "hosts/session/shape.h"
#include "tests/support/in_process_app.h"

namespace {

using testsupport::InProcessApp;

TEST(WideCanvas, AReadingPageOnAWideScreenGetsAWideCanvasAndTheOthersTheColumn) {
  struct Case {
    int w, h;
    bool wide;
    eng::Vec2 canvas;
  };
  const Case cases[] = {
      {915, 412, true, {2843, 1280}},    // a phone on its side
      {2520, 1080, true, {2987, 1280}},  // 21:9 on its side, the widest
      {4000, 1000, true, {2987, 1280}},  // wider still: capped, bars at the sides
      {1300, 1280, true, {1300, 1280}},  // just wider than tall
      {915, 412, false, {800, 1280}},    // another page: the centred column, as always
      {412, 915, true, {800, 1777}},     // upright: as always
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.wide ? " wide" : ""));
    const host::Shape s = host::shapeFor(c.w, c.h, c.wide);
    EXPECT_EQ(s.canvas.x, c.canvas.x);
    EXPECT_EQ(s.canvas.y, c.canvas.y);
    EXPECT_LE(s.width, c.w);
    EXPECT_LE(s.height, c.h);
  }
  EXPECT_TRUE(app::comfort::takesWideCanvas("pagina1"));
  EXPECT_TRUE(app::comfort::takesWideCanvas("daniel"));
  EXPECT_TRUE(app::comfort::takesWideCanvas("eclesiastes"));
  EXPECT_FALSE(app::comfort::takesWideCanvas("inicio"));
}

float width(eng::Engine& e, const std::string& name) { return e.find(name).size().x; }

TEST(WideCanvas, TheReaderFillsTheWidthWithAComfortableLine) {
  InProcessApp app;
  app.e().setCanvasSize({2843, 1280});
  app::state::Scriptbutton::buttoncapi2 = 4;
  app.start("pagina1");
  app.frames(6);
  eng::Engine& e = app.e();
  EXPECT_EQ(width(e, "PanelScroolView"), 2843);
  EXPECT_EQ(width(e, "fundo botoes"), 2843);
  const float line = app::comfort::comfortableLine(e, 40);
  EXPECT_GT(line, 676) << "seventy characters at 40 are wider than the portrait row";
  EXPECT_LT(line, 2843 - app::comfort::kWideMargin);
  EXPECT_FLOAT_EQ(width(e, "Textcomp1"), line) << "capped at about 70 characters";
  // The text column is centred: the row's centre is the canvas's.
  const eng::WorldRect r = e.find("Textcomp1").worldRect();
  EXPECT_NEAR((r.x0 + r.x1) / 2, 2843 / 2.0f, 1);
  // A larger size widens the line until the canvas's room caps it.
  EXPECT_GT(app::comfort::rowWidth(e, 676, 70), line);
  e.setCanvasSize({1300, 1280});
  EXPECT_FLOAT_EQ(app::comfort::rowWidth(e, 676, 70), 1300 - app::comfort::kWideMargin);

  // Upright again: the design's own widths.
  e.setCanvasSize({800, 1280});
  app.frames(6);
  EXPECT_EQ(width(e, "PanelScroolView"), 800);
  EXPECT_EQ(width(e, "Textcomp1"), 676);
}

TEST(WideCanvas, TurningTheScreenKeepsTheVerseAtTheTop) {
  InProcessApp app;
  app::state::Scriptbutton::buttoncapi2 = 4;
  app.start("pagina1");
  app.frames(6);
  eng::Engine& e = app.e();
  e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.5f);
  app.frames(2);
  int32_t before = -1;
  for (int32_t i = 0; i < app::state::pagina2::valores; ++i)
    if (e.find("Textcomp" + std::to_string(i)).worldRect().y0 < e.find("PanelScroolView").worldRect().y1) {
      before = i;
      break;
    }
  ASSERT_GT(before, 1) << "scrolled into the chapter";
  e.setCanvasSize({2843, 1280});
  app.frames(8);
  const float top = e.find("PanelScroolView").worldRect().y1;
  const eng::WorldRect row = e.find("Textcomp" + std::to_string(before)).worldRect();
  EXPECT_GE(row.y1, top - 1) << "the verse at the top is still at the top";
  EXPECT_LT(row.y0, top) << "the verse at the top is still at the top";
  EXPECT_GT(width(e, "Textcomp1"), 676) << "rebuilt at the wide measure";
}

}  // namespace
