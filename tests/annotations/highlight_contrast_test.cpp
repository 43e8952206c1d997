// Text on the highlights, measured on the screen the app draws: a verse
// row's text on each of the five highlight colours, by day and at night,
// keeps 4.5:1 against the tint it is drawn on. The selection's red would
// not read on the light tints (under 3:1 on most), so a highlighted verse
// picked for sharing stands on the page's own ground, where its red reads
// as the large text it is at the reader's sizes (3:1), and is highlighted
// again once the selection ends.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/render/renderer.h"
#include "tests/support/contrast.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::Color;
using testsupport::contrast;
using testsupport::InProcessApp;

constexpr double kBody = 4.5;   // WCAG AA, normal text
constexpr double kLarge = 3.0;  // WCAG AA, large text

Color colourOf(eng::render::Rgba c) { return Color{c.r, c.g, c.b, 255}; }
uint32_t key(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

struct Measured {
  Color ground;  // the colour most of the row's pixels have (but `besides`)
  double ratio;  // of the row's most distant pixel (its ink) to the ground
};

// Verse row 1 as drawn: what it stands on, and how far its text stands out.
// Its last line is empty and shows the page: `besides` leaves that out.
Measured measureRow(eng::Engine& e, std::optional<Color> besides) {
  eng::render::Framebuffer fb;
  eng::render::Renderer().draw(e, fb, eng::render::DrawOptions{1.0f, false, {255, 255, 255, 255}});
  const eng::WorldRect r = e.find("Textcomp1").worldRect();
  const float h = e.canvasSize().y;
  std::map<uint32_t, int> count;
  std::map<uint32_t, Color> colours;
  for (int y = static_cast<int>(h - r.y1) + 1; y < static_cast<int>(h - r.y0) - 1; ++y)
    for (int x = static_cast<int>(r.x0) + 1; x < static_cast<int>(r.x1) - 1; ++x) {
      const Color c = colourOf(fb.at(x, y));
      if (besides && key(c) == key(*besides)) continue;
      ++count[key(c)];
      colours[key(c)] = c;
    }
  Measured m{};
  int most = 0;
  for (const auto& [k, n] : count)
    if (n > most) {
      most = n;
      m.ground = colours[k];
    }
  for (const auto& [k, c] : colours) m.ratio = std::max(m.ratio, contrast(c, m.ground));
  return m;
}

TEST(HighlightContrast, TextOnEveryHighlightReadsOnTheScreenByDayAndAtNight) {
  for (const bool night : {false, true}) {
    for (size_t i = 0; i < app::kHighlightColours.size(); ++i) {
      const char* colour = app::kHighlightColours[i];
      SCOPED_TRACE(std::string(colour) + (night ? " at night" : " by day"));
      InProcessApp d;
      d.start("pagina1");
      // As the reader's own choice: the start follows the system's look until one is made.
      app::state::leitura::escolhido = true;
      app::state::botaonoturno::liga = night;
      d.frames(8);
      const Color page = app::theme::shown().background;
      d.app().annotations().highlight({{app::Annotations::kBook, 1, 1}}, colour);
      d.frames(2);
      const Measured rest = measureRow(d.e(), page);
      EXPECT_EQ(key(rest.ground), key(app::highlightTint(i, night))) << "the row stands on its highlight";
      EXPECT_GE(rest.ratio, kBody);
      // Picked for sharing: the selection's red on the same highlight.
      d.tap("Buttoncompartilhar");
      d.frames(30);
      d.tap("Textcomp1");
      d.frames(2);
      ASSERT_EQ(d.e().find("Textcomp1").get<eng::Text>().color(), app::theme::shown().selectedInk);
      const Measured picked = measureRow(d.e(), std::nullopt);
      EXPECT_EQ(key(picked.ground), key(page)) << "picked, the verse stands on the page";
      EXPECT_GE(picked.ratio, kLarge);
      // The selection ended: the highlight is back.
      d.tap("Buttonsair");
      d.frames(2);
      EXPECT_EQ(key(measureRow(d.e(), page).ground), key(app::highlightTint(i, night)));
    }
  }
}

}  // namespace
