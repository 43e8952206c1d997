// Contrast of the texts whose colours come from the design data and the
// overlays, measured with the WCAG formula on the colours the running app
// actually shows (label colour times font material), day and night.
#include <gtest/gtest.h>

#include <string>

#include "app/state/state.h"
#include "engine/core/components.h"
#include "hosts/sim/overlay.h"
#include "tests/support/contrast.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::Color;
using testsupport::contrast;
using testsupport::InProcessApp;
using testsupport::over;

constexpr double kMinimum = 4.5;  // WCAG AA for normal text

Color rgb(eng::render::Rgba c) { return Color{c.r, c.g, c.b, c.a}; }

TEST(Contrast, TheWcagFormulaGivesItsKnownValues) {
  EXPECT_NEAR(contrast({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrast({119, 119, 119, 255}, {255, 255, 255, 255}), 4.48, 0.01);  // the classic just-fails grey
  EXPECT_NEAR(contrast({246, 18, 9, 255}, {255, 255, 255, 255}), 4.19, 0.01);
}

// The colour a text label is drawn in: its colour, times its material's face.
Color textColor(eng::Engine& e, const std::string& name) {
  eng::Object& o = e.find(name);
  if (auto* t = o.tryGet<eng::Text>()) return t->color();
  auto* rt = o.tryGetInChildren<eng::RichText>();
  if (!rt) ADD_FAILURE() << name << " has no text";
  if (!rt) return {};
  Color c = rt->color();
  if (const eng::FontMaterial* m = e.assets().material(rt->fontMaterial())) {
    c.r = static_cast<uint8_t>(c.r * m->face.r / 255);
    c.g = static_cast<uint8_t>(c.g * m->face.g / 255);
    c.b = static_cast<uint8_t>(c.b * m->face.b / 255);
  }
  return c;
}

Color imageColor(eng::Engine& e, const std::string& name) { return e.find(name).get<eng::Image>().color(); }

struct Pair {
  const char* text;
  const char* ground;  // the object whose image the text stands on
};

void expectReadable(eng::Engine& e, const Pair& p, const std::string& look) {
  const double ratio = contrast(textColor(e, p.text), imageColor(e, p.ground));
  EXPECT_GE(ratio, kMinimum) << look << ": " << p.text << " on " << p.ground;
}

TEST(Contrast, DesignTextsReadOnWhatTheyStandOn) {
  struct Look {
    const char* page;
    bool night;
    std::vector<Pair> pairs;
  };
  const Look looks[] = {
      {"inicio",
       false,
       {{"Placeholder", "InputFieldprocurar"},
        {"Autor", "Canvas"},
        {"TextButtonNoturno", "ButtonNoturno"},
        {"TextButtonrate", "Buttonrate"},
        {"TextButtonshare", "Buttonshare"}}},
      {"inicio",
       true,
       {{"Placeholder", "InputFieldprocurar"},
        {"Autor", "Canvas"},
        {"Titulo", "Canvas"},
        {"TextButtonNoturno", "ButtonNoturno"},
        {"TextButtonrate", "Buttonrate"},
        {"TextButtonshare", "Buttonshare"}}},
      {"pagina1", false, {{"Placeholder", "InputField"}, {"Textbuttonhino", "Buttonhino"}}},
      {"daniel", false, {{"Placeholder", "InputField"}, {"Textbuttonhino", "Buttonhino"}}},
  };
  for (const Look& l : looks) {
    InProcessApp app;
    app.start(l.page);
    app::state::botaonoturno::liga = l.night;
    app.frames(3);
    const std::string look = std::string(l.page) + (l.night ? " at night" : " by day");
    for (const Pair& p : l.pairs) expectReadable(app.e(), p, look);
  }
}

TEST(Contrast, OverlayCaptionsReadOnTheirBoxes) {
  using namespace sim::overlay_colors;
  EXPECT_GE(contrast(rgb(kBannerCaption), rgb(kBannerFill)), kMinimum) << "banner caption";
  EXPECT_GE(contrast(rgb(kBadgeText), rgb(kBadgeFill)), kMinimum) << "banner badge";
  // The toast is translucent: it must hold on the lightest and darkest pages.
  for (Color page : {Color{255, 255, 255, 255}, Color{0, 15, 34, 255}, Color{255, 235, 53, 255}})
    EXPECT_GE(contrast(rgb(kToastText), over(rgb(kToastFill), page)), kMinimum)
        << "toast over " << int(page.r) << "," << int(page.g) << "," << int(page.b);
}

}  // namespace
