// A change of theme or font is whole in the first frame drawn after it: no
// frame shows a page partly in the old look, whatever order the scripts
// tick in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/comfort/reading_look.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"
#include "engine/render/renderer.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using app::theme::Id;
using eng::render::Framebuffer;
using testsupport::InProcessApp;

Framebuffer drawn(const eng::Engine& e) {
  Framebuffer fb;
  eng::render::Renderer().draw(e, fb, eng::render::DrawOptions{1.0f, false});
  return fb;
}

// Pixels in any of a theme's page colours: its page, its home page and its
// accent.
int pixelsOf(const Framebuffer& fb, const app::theme::Theme& t) {
  int n = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      const eng::render::Rgba p = fb.at(x, y);
      for (eng::Color c : {t.background, t.homeBackground, t.accent})
        if (p.r == c.r && p.g == c.g && p.b == c.b) ++n;
    }
  return n;
}

bool samePixels(const Framebuffer& a, const Framebuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels(), a.pixels() + static_cast<size_t>(a.width()) * static_cast<size_t>(a.height()),
                    b.pixels());
}

InProcessApp* startOn(InProcessApp& a, const std::string& route) {
  a.start();
  app::state::leitura::escolhido = true;
  a.frames(3);
  if (route == "leitura") {
    a.tap("ButtonMenu");
    a.frames(25);
    a.tap("ButtonLeituramenu");
    a.frames(3);
  } else if (route == "menu") {
    a.tap("ButtonMenu");
    a.frames(25);
  }
  return &a;
}

// On the page "Leitura". (The side menu's night switch reaches the pages
// through the applied flag each script copies at its tick, in that frame or
// the next, as it always has.)
TEST(LookSwitch, AChoiceShowsWholeInTheFrameAfterItInAnyTickOrder) {
  struct Case {
    const char* button;
    Id from, to;
  };
  const Case cases[] = {
      {"ButtonTemaSepia", Id::Claro, Id::Sepia},
      {"ButtonTemaPreto", Id::Claro, Id::Preto},
      {"ButtonTemaNoturno", Id::Claro, Id::Noturno},
      {"ButtonLetraDislexia", Id::Claro, Id::Claro},
  };
  for (const Case& c : cases) {
    for (std::optional<uint32_t> seed : testsupport::plainAndShuffled({5, 13})) {
      SCOPED_TRACE(std::string(c.button) + (seed ? " seed " + std::to_string(*seed) : " plain order"));
      InProcessApp a([&](app::AppOptions& o) { o.shuffleSeed = seed; });
      startOn(a, "leitura");
      const app::theme::Theme& from = app::theme::get(c.from);
      const Framebuffer before = drawn(a.e());
      ASSERT_GT(pixelsOf(before, from), 0);
      ASSERT_TRUE(a.e().clickButton(c.button));
      a.frames(1);
      const Framebuffer first = drawn(a.e());
      a.frames(4);
      const Framebuffer settled = drawn(a.e());
      EXPECT_EQ(&app::theme::shown(), &app::theme::get(c.to));
      EXPECT_FALSE(samePixels(before, settled)) << "the choice changes the page";
      EXPECT_TRUE(samePixels(first, settled)) << "the first frame after the choice is the settled one";
      EXPECT_EQ(pixelsOf(first, from), pixelsOf(settled, from));
    }
  }
}

// The reader reached again after a new theme and font: every frame it draws
// is in the new theme, and every verse row it shows wears the new font.
TEST(LookSwitch, TheReaderOpensWhollyInTheNewThemeAndFont) {
  struct Case {
    const char* theme;
    const char* font;
    Id to;
    const char* face;
  };
  const Case cases[] = {
      {"ButtonTemaPreto", "ButtonLetraSemSerifa", Id::Preto, app::comfort::kSansFont},
      {"ButtonTemaSepia", "ButtonLetraDislexia", Id::Sepia, app::comfort::kDyslexicFont},
  };
  for (const Case& c : cases) {
    for (std::optional<uint32_t> seed : testsupport::plainAndShuffled({3})) {
      SCOPED_TRACE(std::string(c.theme) + " " + c.font + (seed ? " seed " + std::to_string(*seed) : ""));
      InProcessApp a([&](app::AppOptions& o) { o.shuffleSeed = seed; });
      startOn(a, "home");
      a.e().find("InputFieldprocurar").get<eng::InputField>().setText("5");
      a.tap("Button1");
      a.frames(8);
      a.tap("ButtonLeitura");
      a.frames(3);
      ASSERT_EQ(a.e().currentPage(), "leitura");
      ASSERT_TRUE(a.e().clickButton(c.theme));
      ASSERT_TRUE(a.e().clickButton(c.font));
      a.frames(1);
      ASSERT_TRUE(a.e().clickButton("Buttonvoltarleitura"));
      const app::theme::Theme& old = app::theme::get(Id::Claro);
      int rowsShown = 0;
      for (int f = 0; f < 12; ++f) {
        a.frames(1);
        if (a.e().currentPage() != "pagina1") continue;
        EXPECT_EQ(pixelsOf(drawn(a.e()), old), 0) << "frame " << f << " shows the old theme";
        std::set<std::string> fonts;
        a.e().forEachInOrder([&](eng::Object& o) {
          const std::string& n = o.name();
          const bool row =
              n.size() > 8 && n.starts_with("Textcomp") && n.find_first_not_of("0123456789", 8) == std::string::npos;
          if (!row || !o.activeInHierarchy()) return;
          if (auto* t = o.tryGet<eng::Text>(); t && t->color().a > 0) fonts.insert(t->font());
        });
        if (!fonts.empty()) ++rowsShown;
        EXPECT_LE(fonts.size(), 1u) << "frame " << f << " mixes fonts";
        if (!fonts.empty()) {
          EXPECT_EQ(*fonts.begin(), c.face) << "frame " << f;
        }
      }
      EXPECT_GT(rowsShown, 3) << "the reader showed its rows";
    }
  }
}

}  // namespace
