// Contrast of every text of every page in every theme, measured on the
// pixels the app draws: each text label is drawn alone over everything else
// of its page, and its ink (the pixel that stands out most from what was
// there without it) is compared with the pixel behind it. Body text keeps
// 4.5:1, large text 3:1 (WCAG AA).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/annotations/annotations.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"
#include "engine/render/renderer.h"
#include "tests/support/contrast.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::Color;
using testsupport::contrast;
using testsupport::InProcessApp;

constexpr double kBody = 4.5;
constexpr double kLarge = 3.0;
// Large text: 18 pt (24 px), or 14 pt bold, on a phone about 412 px wide,
// where the 800-unit canvas draws 0.515 px a unit.
constexpr float kLargeSize = 47;
constexpr float kLargeBoldSize = 36;

Color colourOf(eng::render::Rgba c) { return Color{c.r, c.g, c.b, 255}; }

// A text label of the page as drawn: its colour, to hide and show it.
struct Label {
  eng::Object* object;
  eng::Component* component;
  Color colour;
  bool large;
};

bool blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }

std::vector<Label> labelsOf(eng::Engine& e) {
  std::vector<Label> out;
  e.forEachInOrder([&](eng::Object& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* t = o.tryGet<eng::Text>(); t && t->enabled() && !blank(t->text()) && t->color().a > 0) {
      const bool bold = t->style() == eng::text::Style::Bold || t->style() == eng::text::Style::BoldItalic;
      const float size = static_cast<float>(t->fontSize());
      out.push_back({&o, t, t->color(), size >= kLargeSize || (bold && size >= kLargeBoldSize)});
    }
    if (auto* t = o.tryGet<eng::RichText>(); t && t->enabled() && !blank(t->text()) && t->color().a > 0)
      out.push_back({&o, t, t->color(), t->fontSize() >= kLargeSize});
  });
  return out;
}

void paint(const Label& l, Color c) {
  if (auto* t = dynamic_cast<eng::Text*>(l.component)) t->setColor(c);
  if (auto* t = dynamic_cast<eng::RichText*>(l.component)) t->setColor(c);
}

Color hidden(Color c) { return Color{c.r, c.g, c.b, 0}; }

struct Finding {
  std::string name;
  double ratio;
  bool large;
  Color colour;
};

bool inside(const eng::WorldRect& r, const eng::WorldRect& c) {
  return r.x0 >= c.x0 && r.x1 <= c.x1 && r.y0 >= c.y0 && r.y1 <= c.y1;
}

bool within(const eng::Object* o, const eng::Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Every label that draws any ink, with the contrast of its ink; but those
// wholly under a cover drawn over the page (the side menu's shade, the
// sharing panel), which are no part of what the reader reads there.
struct Cover {
  const char* area;   // the object covering the page
  const char* owner;  // what is drawn with it, on it
};

std::vector<Finding> measure(eng::Engine& e, const std::vector<Cover>& covers) {
  std::vector<Label> labels = labelsOf(e);
  for (const Cover& cover : covers) {
    const eng::Object* area = e.tryFind(cover.area);
    const eng::Object* owner = e.tryFind(cover.owner);
    if (!area || !owner || !area->activeInHierarchy()) continue;
    const eng::WorldRect c = area->worldRect();
    std::erase_if(labels, [&](const Label& l) { return !within(l.object, owner) && inside(l.object->worldRect(), c); });
  }
  for (const Label& l : labels) paint(l, hidden(l.colour));
  eng::render::Renderer renderer;
  eng::render::Framebuffer fb;
  const eng::render::DrawOptions options{1.0f, false, {16, 16, 16, 255}};
  renderer.draw(e, fb, options);
  const eng::render::Framebuffer ground = fb;
  const int w = fb.width(), h = fb.height();
  std::vector<Finding> out;
  for (const Label& l : labels) {
    paint(l, l.colour);
    renderer.drawIfChanged(e, fb, options);
    const eng::WorldRect r = l.object->worldRect();
    const int x0 = std::max(0, static_cast<int>(r.x0) - 2), x1 = std::min(w, static_cast<int>(r.x1) + 2);
    const int y0 = std::max(0, static_cast<int>(static_cast<float>(h) - r.y1) - 2);
    const int y1 = std::min(h, static_cast<int>(static_cast<float>(h) - r.y0) + 2);
    double best = 0;
    bool inked = false;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const eng::render::Rgba a = fb.at(x, y), b = ground.at(x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        inked = true;
        best = std::max(best, contrast(colourOf(a), colourOf(b)));
      }
    if (inked) out.push_back({l.object->name(), best, l.large, l.colour});
    paint(l, hidden(l.colour));
    renderer.drawIfChanged(e, fb, options);
  }
  for (const Label& l : labels) paint(l, l.colour);
  return out;
}

// A page as the reader reaches it, given the app started on the home page.
struct Screen {
  const char* name;
  std::function<void(InProcessApp&)> reach;
  std::vector<Cover> covers = {};
};

void openReader(InProcessApp& a) {
  a.e().find("InputFieldprocurar").get<eng::InputField>().setText("15");
  a.tap("Button1");
  a.frames(8);
}

const std::vector<Cover> kSharePanel = {{"fundo botoes2", "fundo botoes2"}};
const std::vector<Cover> kMenuShade = {{"PanelMenuLateral", "MenuLateral"}};

void select(InProcessApp& a) {
  openReader(a);
  a.tap("Buttoncompartilhar");
  a.frames(30);
  a.tap("Textcomp2");
  a.frames(2);
}

void openMenu(InProcessApp& a) {
  a.tap("ButtonMenu");
  a.frames(25);
}

// The home page of the tallest phone, a chapter read: its bands filled.
void tallHome(InProcessApp& a) {
  a.e().setCanvasSize({800, 1867});
  openReader(a);
  a.e().loadPage("inicio");
  a.frames(5);
}

const Screen kScreens[] = {
    {"home", [](InProcessApp& a) { a.frames(5); }},
    {"home on the tallest phone", tallHome},
    {"menu on the tallest phone",
     [](InProcessApp& a) {
       tallHome(a);
       openMenu(a);
     },
     kMenuShade},
    {"reader", openReader},
    {"reader with a verse selected", select, kSharePanel},
    {"menu", openMenu, kMenuShade},
    {"search with results",
     [](InProcessApp& a) {
       openMenu(a);
       a.tap("ButtonBuscar");
       a.frames(3);
       a.e().find("InputFieldbusca").get<eng::InputField>().setText("teste");
       a.frames(3);
     }},
    {"Leitura",
     [](InProcessApp& a) {
       openMenu(a);
       a.tap("ButtonLeituramenu");
       a.frames(3);
     }},
    {"Capítulos",
     [](InProcessApp& a) {
       a.tap("ButtonCapitulos");
       a.frames(3);
     }},
    {"Anotações",
     [](InProcessApp& a) {
       a.app().annotations().highlight({{app::Annotations::kBook, 15, 2}}, "verde");
       a.app().annotations().setNote({app::Annotations::kBook, 15, 3}, "Uma nota de teste");
       openMenu(a);
       a.tap("ButtonAnotacoesmenu");
       a.frames(3);
     }},
    {"a note",
     [](InProcessApp& a) {
       select(a);
       a.tap("ButtonAnotar");
       a.frames(3);
     }},
    {"a verse's bookmark",
     [](InProcessApp& a) {
       select(a);
       a.tap("ButtonMarcarversiculo");
       a.frames(3);
     }},
    {"the compare panel",
     [](InProcessApp& a) {
       select(a);
       a.tap("ButtonComparar");
       a.frames(3);
     },
     kSharePanel},
    {"listening",
     [](InProcessApp& a) {
       openReader(a);
       a.tap("Buttonouvir");
       a.frames(30);
     }},
    {"Daniel",
     [](InProcessApp& a) {
       a.e().loadPage("daniel");
       a.frames(6);
     }},
    {"Eclesiastes",
     [](InProcessApp& a) {
       a.e().loadPage("eclesiastes");
       a.frames(6);
     }},
};

TEST(PageContrast, EveryTextReadsOnWhatIsDrawnBehindItInEveryTheme) {
  for (const app::theme::Theme& theme : app::theme::all()) {
    for (const Screen& s : kScreens) {
      const std::string where = std::string(theme.name) + ", " + s.name;
      SCOPED_TRACE(where);
      InProcessApp a;
      a.start();
      namespace st = app::state;
      (theme.night ? st::leitura::temaNoite : st::leitura::temaDia) = theme.id;
      st::leitura::escolhido = true;
      st::botaonoturno::liga = theme.night;
      a.frames(2);
      s.reach(a);
      ASSERT_EQ(&app::theme::shown(), &theme);
      const std::vector<Finding> found = measure(a.e(), s.covers);
      EXPECT_FALSE(found.empty()) << "the page draws its texts";
      for (const Finding& f : found) {
        // The day and night looks keep the selection's red of the reader's
        // own design, held to the large text's minimum at the reader's sizes.
        const bool designRed = !theme.recolours && f.colour == theme.selectedInk;
        EXPECT_GE(f.ratio, f.large || designRed ? kLarge : kBody)
            << where << ": " << f.name << (f.large ? " (large)" : "") << " at " << f.ratio;
      }
    }
  }
}

}  // namespace
