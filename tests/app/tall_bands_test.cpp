// The home page and its side menu on the tallest canvas: what fills the
// bands between their anchored groups (the reading progress, the chapters
// lately read, the menu's chapter grid), measured on screenshots, and what
// those cards and tiles open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/comfort/lugar.h"
#include "app/state/state.h"
#include "engine/core/components.h"
#include "engine/render/framebuffer.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using namespace testsupport;

// The most rows in a row, within columns [x0, x1), of one colour each.
int largestEmptyBand(const eng::render::Framebuffer& fb, int x0, int x1) {
  int best = 0, run = 0;
  for (int y = 0; y < fb.height(); ++y) {
    bool plain = true;
    const uint32_t first =
        fb.pixels()[static_cast<size_t>(y) * static_cast<size_t>(fb.width()) + static_cast<size_t>(x0)];
    for (int x = x0; x < x1 && plain; ++x)
      plain = fb.pixels()[static_cast<size_t>(y) * static_cast<size_t>(fb.width()) + static_cast<size_t>(x)] == first;
    run = plain ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

constexpr int kMenuWidth = 560;  // the open menu's panel, from the left edge
const std::string kReadTwo =
    "type InputFieldprocurar 3\ntap Button1\nframes 90\nback\nframes 3\n"
    "type InputFieldprocurar 7\ntap Button1\nframes 30\ndrag 400 1200 400 500 0.5\nframes 90\nback\nframes 5\n";

struct Bands {
  int home, menu;
};
Bands measure(const std::string& before, float height) {
  AppSandbox box;
  RunOptions o;
  o.canvasHeight = height;
  const auto homePng = box.root() / "home.png", menuPng = box.root() / "menu.png";
  const RunResult r = box.run(before + "frames 5\nscreenshot " + homePng.string() +
                                  "\ntap ButtonMenu\nframes 25\nscreenshot " + menuPng.string() + "\n",
                              o);
  EXPECT_EQ(r.status, 0) << r.err;
  eng::render::Framebuffer home, menu;
  EXPECT_TRUE(eng::render::readPng(homePng.string(), home));
  EXPECT_TRUE(eng::render::readPng(menuPng.string(), menu));
  EXPECT_EQ(home.height(), static_cast<int>(height));
  return {largestEmptyBand(home, 0, home.width()), largestEmptyBand(menu, 0, kMenuWidth)};
}

// No band at 800 x 1867 is taller than the largest the pages have at their
// designs' own 800 x 1280 (the home's, under "Capítulos"), read or not.
TEST(TallBands, NoLargeEmptyBandOnTheTallestCanvas) {
  const Bands design = measure("", 1280);
  ASSERT_GT(design.home, 100);
  ASSERT_LT(design.home, 200);
  struct Case {
    const char* what;
    std::string before;
  };
  const Case cases[] = {{"nothing read yet", ""}, {"two chapters read", kReadTwo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bands tall = measure(c.before, 1867);
    EXPECT_LE(tall.home, design.home);
    EXPECT_LE(tall.menu, design.home);
  }
}

struct TallHome {
  TallHome() {
    app.start();
    app.e().setCanvasSize({800, 1867});
    app.frames(3);
  }
  eng::Engine& e() { return app.e(); }
  std::string text(const std::string& name) { return e().find(name).get<eng::Text>().text(); }
  // Opens a chapter from the entry, as the reader would.
  void read(int chapter, float scrolledTo) {
    e().find("InputFieldprocurar").get<eng::InputField>().setText(std::to_string(chapter));
    app.tap("Button1");
    app.frames(8);
    if (scrolledTo > 0) e().find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(scrolledTo);
    app.frames(90);
  }
  void back() {
    eng::FrameInput in;
    in.keys.push_back(eng::Key::Back);
    e().frame(kFrameSeconds, in);
    app.frames(3);
  }
  InProcessApp app;
};

TEST(TallBands, TheCardsShowWhatWasReadAndOpenIt) {
  TallHome t;
  EXPECT_EQ(t.text("Textprogresso"), "Nenhum capítulo lido ainda");
  EXPECT_EQ(t.text("Textrecentes"), "Comece a ler");
  EXPECT_EQ(t.text("TextRecente0"), "Josué 1");
  EXPECT_FALSE(t.e().find("Recente1").activeSelf());
  t.app.tap("Recente0");
  t.app.frames(8);
  EXPECT_EQ(t.e().currentPage(), "pagina1");
  EXPECT_EQ(app::state::buttonscap::capitulo, 0) << "the first chapter";
  t.back();

  t.read(3, 0);
  t.back();
  t.read(7, 0.5f);
  const auto place = app::lugar::placeNow(t.e());
  ASSERT_TRUE(place);
  ASSERT_GT(place->verse, 1);
  t.back();
  ASSERT_EQ(t.e().currentPage(), "inicio");
  EXPECT_EQ(t.text("Textprogresso"), "3 de 24 capítulos lidos");
  EXPECT_EQ(t.text("Textrecentes"), "Lidos recentemente");
  EXPECT_EQ(t.text("TextRecente0"), "Josué 7 · Bíblia Livre");
  EXPECT_EQ(t.text("DetalheRecente0"), "no versículo " + std::to_string(place->verse));
  EXPECT_EQ(t.text("TextRecente1"), "Josué 3 · Bíblia Livre");
  EXPECT_EQ(t.text("DetalheRecente1"), "do início");

  // The newest opens where it was left.
  t.app.tap("Recente0");
  t.app.frames(8);
  EXPECT_EQ(app::state::buttonscap::capitulo, 6);
  const auto back = app::lugar::placeNow(t.e());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->verse, place->verse);
  t.back();

  // A tile of the menu's grid opens its chapter.
  t.app.tap("ButtonMenu");
  t.app.frames(25);
  t.app.tap("Capitulo9");
  t.app.frames(8);
  EXPECT_EQ(t.e().currentPage(), "pagina1");
  EXPECT_EQ(app::state::buttonscap::capitulo, 8);
}

// At the heights of other phones nothing is added: the bands are the
// designs' own (the golden images hold them at 800 x 1280 and 800 x 1733).
TEST(TallBands, ShorterCanvasesKeepTheDesignsBands) {
  for (const float h : {1280.0f, 1733.0f}) {
    SCOPED_TRACE(h);
    TallHome t;
    t.e().setCanvasSize({800, h});
    t.app.frames(2);
    for (const char* block : {"ProgressoLeitura", "Recentes", "Menucapitulos"})
      EXPECT_FALSE(t.e().find(block).activeSelf()) << block;
  }
}

}  // namespace
