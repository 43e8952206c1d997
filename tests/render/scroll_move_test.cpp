// A scroll moves the viewport's pixels: only across the columns its content
// drew in, and a card that moved with the text by whole rows keeps its
// extent moved. Every frame of a scroll drawn by damage must equal the same
// frame drawn whole, while a card changes colour, rows of other widths come
// into view and the content comes back up.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.h"
#include "tests/render/render_fixture.h"

namespace {

using eng::render::Framebuffer;
using rendertest::kBackground;
using rendertest::Scene;

// A flat page under a viewport of 160 x 80 (y from 10 to 90), whose content
// holds a wide row and cards with shadows at its left.
std::string page() {
  std::string rows;
  for (int i = 0; i < 12; ++i) {
    const bool wide = i % 5 == 0;
    rows += std::string(i ? "," : "") + R"({"name": "row)" + std::to_string(i) +
            R"(", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [)" + (wide ? "0" : "-45") + ", " +
            std::to_string(-15 - 30 * i) + R"(], "size": [)" + (wide ? "150" : "50") +
            R"(, 20]}, "image": {"color": [40, 90, 200, 255], "sprite": "card"}})";
  }
  return R"([{"name": "page", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "image": {"color": [240, 240, 230, 255]}},
             {"name": "view", "rect": {"size": [160, 80]}, "scrollView": {"content": "content"},
              "children": [{"name": "content", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "size": [160, 370]},
                            "children": [)" +
         rows + "]}]}]";
}

TEST(ScrollMove, EveryStepDrawnByDamageEqualsTheWholeFrame) {
  Scene s(
      page(),
      R"({"sprites": {"card": {"shape": "rounded", "radius": 6, "shadow": {"color": [0, 0, 0, 90], "offset": [0, -3], "blur": 6}}}})");
  eng::render::Renderer byDamage;
  Framebuffer fb;
  const eng::render::DrawOptions opts{1, false, kBackground};
  byDamage.drawIfChanged(s.engine(), fb, opts);
  eng::Object& content = s.find("content");
  int moves = 0, narrow = 0;
  // Down 7 rows a frame and back up, a card changing colour on the way.
  for (int step = 0; step < 80; ++step) {
    SCOPED_TRACE(step);
    const float y = static_cast<float>(step < 40 ? 7 * step : 7 * (80 - step));
    content.setAnchoredPosition({0, y, 0});
    if (step == 12 || step == 50)
      s.find("row7").get<eng::Image>().setColor({200, 40, 40, static_cast<uint8_t>(step == 12 ? 255 : 128)});
    byDamage.drawIfChanged(s.engine(), fb, opts);
    const eng::render::DrawStats& stats = byDamage.lastStats();
    if (stats.moved > 0) ++moves;
    // 80 rows less the step across the whole viewport's 160 columns.
    if (stats.moved > 0 && stats.moved < 160 * 73) ++narrow;
    Framebuffer whole;
    eng::render::Renderer().draw(s.engine(), whole, opts);
    int differ = 0;
    for (int py = 0; py < fb.height(); ++py)
      for (int px = 0; px < fb.width(); ++px) differ += !(fb.at(px, py) == whole.at(px, py));
    ASSERT_EQ(differ, 0);
  }
  EXPECT_GT(moves, 60);
  EXPECT_GT(narrow, 10);  // where only the narrow cards are in view, their columns alone move
}

}  // namespace
