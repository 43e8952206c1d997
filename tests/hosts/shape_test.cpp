// The canvas shape a window gets (shared by the desktop and web hosts), and a
// tap through it landing on the bottom bar at every phone shape.
#include "hosts/session/shape.h"

#include <gtest/gtest.h>

#include <string>

#include "app/state/state.h"
#include "engine/core/components.h"
#include "engine/render/framebuffer.h"
#include "engine/render/renderer.h"
#include "hosts/session/host_session.h"
#include "tests/support/app_run.h"
#include "tests/support/test_book.h"

namespace {

using namespace testsupport;

TEST(Shape, WindowSizesGiveTheCanvasAndItsPlace) {
  struct Case {
    int w, h;
    float canvasH;
    int x, y, width, height;
  };
  const Case cases[] = {
      {800, 1280, 1280, 0, 0, 800, 1280},      // the pages' own shape
      {400, 640, 1280, 0, 0, 400, 640},        // the same, smaller
      {1080, 1920, 1422, 0, 0, 1080, 1920},    // 16:9
      {1080, 2340, 1733, 0, 0, 1080, 2340},    // 19.5:9
      {1080, 2520, 1867, 0, 0, 1080, 2520},    // 21:9
      {1440, 3360, 1867, 0, 0, 1440, 3360},    // 21:9 at another density
      {1080, 3000, 1867, 0, 240, 1080, 2520},  // taller than 21:9: bars above and below
      {1920, 1080, 1280, 622, 0, 675, 1080},   // desktop landscape: bars at the sides
      {2048, 2732, 1280, 170, 0, 1708, 2732},  // tablet portrait, wider than 1.6
      {2400, 1080, 1280, 862, 0, 675, 1080},   // a phone turned on its side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const host::Shape s = host::shapeFor(c.w, c.h);
    EXPECT_EQ(s.canvas.x, 800);
    EXPECT_EQ(s.canvas.y, c.canvasH);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    // The frame's corners map to the canvas's corners.
    const eng::Vec2 tl = host::toCanvas(s, static_cast<float>(s.x), static_cast<float>(s.y));
    const eng::Vec2 br = host::toCanvas(s, static_cast<float>(s.x + s.width), static_cast<float>(s.y + s.height));
    EXPECT_NEAR(tl.x, 0, 1);
    EXPECT_NEAR(tl.y, c.canvasH, 1);
    EXPECT_NEAR(br.x, 800, 1);
    EXPECT_NEAR(br.y, 0, 1);
  }
  // A window of no size still gets a usable shape.
  const host::Shape none = host::shapeFor(0, 0);
  EXPECT_GT(none.scale, 0);
  EXPECT_GE(none.width, 1);
}

TEST(Shape, ParsesTheHeadlessCanvasOption) {
  struct Case {
    const char* text;
    bool ok;
    float h;
  };
  const Case cases[] = {{"800x1280", true, 1280},
                        {"800x1733", true, 1733},
                        {"800x1867", true, 1867},
                        {"800x1279", false, 0},
                        {"800x1868", false, 0},
                        {"801x1400", false, 0},
                        {"800", false, 0},
                        {"800x", false, 0},
                        {"x1400", false, 0},
                        {"800x14a0", false, 0},
                        {"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    eng::Vec2 v{0, 0};
    EXPECT_EQ(host::parseCanvas(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v.y, c.h);
    }
  }
}

host::SessionOptions readerOn(const ScopedTempDir& dir, const std::string& page) {
  writeBookDirectory(dir.path() / "content");
  host::SessionOptions o;
  o.app.contentDir = (dir.path() / "content").string();
  o.app.prefsPath = (dir.path() / "prefs.json").string();
  o.startPage = page;
  return o;
}

// A tap where a phone's user sees the next-chapter button: at the right end
// of the bar along the bottom edge of the screen, 70 units up.
TEST(Shape, ATapOnTheBottomBarOpensTheNextChapterAtEveryShape) {
  for (const auto& [w, h] : {std::pair{800, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2520}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ScopedTempDir dir;
    const host::Shape s = host::shapeFor(w, h);
    host::SessionOptions o = readerOn(dir, "pagina1");
    o.canvas = s.canvas;
    host::HostSession session(std::move(o), {});
    for (int i = 0; i < 8; ++i) session.frame(1.0f / 60);
    eng::render::Framebuffer fb;
    session.drawApp(fb, s.scale, false);
    EXPECT_EQ(fb.width(), s.width);
    EXPECT_EQ(fb.height(), s.height);
    const int before = app::state::buttonscap::capitulo;
    const eng::Vec2 at =
        host::toCanvas(s, static_cast<float>(s.x) + 730 * s.scale, static_cast<float>(s.y + s.height) - 70 * s.scale);
    host::HostInput tap;
    tap.events.pointer = {{eng::PointerEvent::Kind::Down, at}, {eng::PointerEvent::Kind::Up, at}};
    session.frame(1.0f / 60, tap);
    for (int i = 0; i < 6; ++i) session.frame(1.0f / 60);
    EXPECT_EQ(app::state::buttonscap::capitulo, before + 1);
    EXPECT_EQ(session.engine().find("Textcomp0").get<eng::Text>().text(), joshuaHeader(before + 2));
  }
}

// The bars around the canvas take the colour of the page's backdrop as it is
// drawn: the pixel in the top band's corner, day and night, after a change
// of shape too.
TEST(Shape, TheBarsTakeThePageBackdropColour) {
  for (const char* page : {"inicio", "pagina1"})
    for (bool night : {false, true}) {
      SCOPED_TRACE(std::string(page) + (night ? " night" : " day"));
      ScopedTempDir dir;
      host::HostSession session(readerOn(dir, page), {});
      app::state::botaonoturno::liga = night;
      for (int i = 0; i < 8; ++i) session.frame(1.0f / 60);
      for (float tall : {1280.0f, 1867.0f}) {
        session.setCanvas({800, tall});
        session.frame(1.0f / 60);
        eng::render::Framebuffer fb;
        session.drawApp(fb, 1, false);
        const eng::render::Rgba corner = fb.at(790, 4);
        const eng::render::Rgba bars = session.pageBackground();
        EXPECT_EQ(fb.height(), static_cast<int>(tall));
        EXPECT_EQ(bars, corner);
        EXPECT_FALSE(bars == host::HostSession::kBackground);
      }
    }
}

// At the fractional scales of real windows and screens (a 1200 x 700
// window, phones at device pixel ratios like 2.625, a 20:9 phone) no pixel of
// the frame is blended against the clear colour: a frame drawn over another
// clear colour is the same, and its right column and bottom corner show the
// page's backdrop, at every canvas height.
TEST(Shape, NoFramePixelShowsTheClearColourAtFractionalScales) {
  struct Case {
    float scale, tall;
  };
  const Case cases[] = {{0.546875f, 1280}, {0.547f, 1422}, {1080.0f / 800, 1778},
                        {2.625f, 1733},    {0.7f, 1867},   {1.1f, 1501}};
  for (const char* page : {"inicio", "pagina1"})
    for (bool night : {false, true}) {
      ScopedTempDir dir;
      host::HostSession session(readerOn(dir, page), {});
      app::state::botaonoturno::liga = night;
      for (int i = 0; i < 8; ++i) session.frame(1.0f / 60);
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(page) + (night ? " night" : " day") + " scale " + std::to_string(c.scale) +
                     " canvas 800x" + std::to_string(static_cast<int>(c.tall)));
        session.setCanvas({800, c.tall});
        session.frame(1.0f / 60);
        eng::render::Framebuffer fb, other;
        session.drawApp(fb, c.scale, false);
        eng::render::Renderer renderer;
        renderer.draw(session.engine(), other, eng::render::DrawOptions{c.scale, false, {255, 0, 255, 255}});
        ASSERT_EQ(fb.width(), other.width());
        ASSERT_EQ(fb.height(), other.height());
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < fb.height(); ++y)
          for (int x = 0; x < fb.width(); ++x)
            if (!(fb.at(x, y) == other.at(x, y)) && differ++ == 0) {
              firstX = x;
              firstY = y;
            }
        EXPECT_EQ(differ, 0) << "pixels that show the clear colour, the first at " << firstX << "," << firstY;
        const eng::render::Rgba backdrop = session.pageBackground();
        EXPECT_EQ(fb.at(fb.width() - 1, 4), backdrop) << "the right column at the top";
        EXPECT_EQ(fb.at(fb.width() - 1, fb.height() / 2), fb.at(fb.width() - 2, fb.height() / 2))
            << "the right column halfway down";
        EXPECT_EQ(fb.at(0, fb.height() - 1), fb.at(0, fb.height() - 2)) << "the bottom row at the left";
      }
    }
}

// The simulated ads lie over the canvas of the shape the app runs at: the
// banner along its top, the interstitial's close control in its top right
// corner, from the start and after a change of shape.
TEST(Shape, TheAdsFollowTheCanvas) {
  for (int tall : {1280, 1867}) {
    SCOPED_TRACE(tall);
    AppSandbox box;
    RunOptions o;
    o.canvasHeight = static_cast<float>(tall);
    const RunResult r = box.run(
        "wait 501\ntype InputFieldprocurar 5\ntap Button1\nframes 2\nwait 1\nads\n"
        "tap 752 48\nframes 2\nads\nback\nframes 2\npage\n",
        o);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 3u);
    EXPECT_EQ(r.out[0], R"({"ads":{"banner":[240.0,0.0,320.0,50.0],"interstitial":"interstitial3"}})");
    EXPECT_EQ(r.out[1], R"({"ads":{"banner":[240.0,0.0,320.0,50.0],"interstitial":null}})")
        << "the close control closed it";
    EXPECT_EQ(r.out[2], R"({"page":"inicio"})");
  }
  ScopedTempDir dir;
  host::SessionOptions o = readerOn(dir, "inicio");
  o.settings.ads.loadDelay = 0;
  host::HostSession session(std::move(o), {});
  session.setCanvas({800, 1733});
  for (int i = 0; i < 4; ++i) session.frame(1.0f / 60);
  const auto banner = session.adsOnScreen().banner;
  ASSERT_TRUE(banner.has_value());
  EXPECT_EQ(banner->y1, 1733);
  EXPECT_EQ(session.ads().closeControl().y1, 1733);
}

}  // namespace
