/*
 * Builds a one-page engine from inline JSON, draws it into a framebuffer the scene keeps, and
 * measures ink by comparing pixels with kBackground, rows and bands building on inkPixels.
 */
#include "tests/render/render_fixture.h"

namespace rendertest {

Scene::Scene(const std::string& objectsJson, const std::string& assetsJson, eng::Vec2 canvas)
    : fonts_({ENG_DEFAULT_FONT_DIR}) {
  eng::EngineConfig cfg;
  cfg.canvas = canvas;
  // The engine is given the address of fonts_, which is declared before engine_ and so outlives
  // it.
  engine_ = std::make_unique<eng::Engine>(eng::Platform{nullptr, &fonts_, nullptr, nullptr}, scripts_, cfg);
  engine_->assets().load(eng::Json::parse(assetsJson), "test assets");
  eng::Json page = eng::Json::object();
  page["page"] = "test";
  page["objects"] = eng::Json::parse(objectsJson);
  engine_->addPage(page, "test page");
  engine_->startOn("test");
  engine_->layout();
}

const eng::render::Framebuffer& Scene::draw(float scale, bool caret) {
  renderer_.draw(*engine_, fb_, eng::render::DrawOptions{scale, caret, kBackground});
  // Later draws reuse fb_, so a reference kept from an earlier call shows the newest frame.
  return fb_;
}

int inkPixels(const eng::render::Framebuffer& fb, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!(fb.at(x, y) == kBackground)) ++n;
  return n;
}

std::vector<int> inkRows(const eng::render::Framebuffer& fb, int x0, int x1) {
  std::vector<int> rows;
  for (int y = 0; y < fb.height(); ++y)
    if (inkPixels(fb, x0, y, x1, y + 1) > 0) rows.push_back(y);
  return rows;
}

int inkBands(const eng::render::Framebuffer& fb, int x0, int x1) {
  // Starting at -2 lets ink in row 0 open a band; -1 would make it look like a continuation.
  int bands = 0, prev = -2;
  for (int y : inkRows(fb, x0, x1)) {
    // Rows 3, 4, 5, 9 give two bands, opened at 3 and 9.
    if (y != prev + 1) ++bands;
    prev = y;
  }
  return bands;
}

}  // namespace rendertest
