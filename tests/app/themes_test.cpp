// The theme table: every text colour of every theme reads on what it stands
// on, and the night switch chooses between the day and the night theme the
// reader picked.
#include <gtest/gtest.h>

#include <string>

#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"
#include "tests/support/contrast.h"
#include "tests/support/in_process_app.h"

namespace {

using app::theme::Id;
using app::theme::Theme;
using eng::Color;
using testsupport::contrast;

constexpr double kBody = 4.5;   // WCAG AA, normal text
constexpr double kLarge = 3.0;  // WCAG AA, large text (titles, the reader's default size and above)

TEST(Themes, EveryTextReadsOnItsGroundInEveryTheme) {
  struct Pair {
    const char* what;
    Color Theme::*text;
    Color Theme::*ground;
    double minimum;
  };
  const Pair pairs[] = {
      {"reading text on the page", &Theme::readingText, &Theme::background, kBody},
      {"verse rows on the page", &Theme::rowInk, &Theme::background, kBody},
      {"verse rows on the lit verse", &Theme::rowInk, &Theme::litVerse, kBody},
      {"result verse on its card", &Theme::cardVerse, &Theme::card, kBody},
      {"result reference on its card", &Theme::cardReference, &Theme::card, kBody},
      {"captions on surfaces", &Theme::ink, &Theme::surface, kBody},
      {"captions on accents", &Theme::ink, &Theme::accent, kBody},
      {"captions on menu buttons", &Theme::ink, &Theme::menuButton, kBody},
      {"faint texts on surfaces", &Theme::faintInk, &Theme::surface, kBody},
      {"titles on the home page", &Theme::titleInk, &Theme::homeBackground, kLarge},
      // The day and night looks keep the selection's red, large text at the
      // reader's sizes from 40 on.
      {"a picked verse on the page", &Theme::selectedInk, &Theme::background, kLarge},
  };
  for (const Theme& t : app::theme::all()) {
    for (const Pair& p : pairs) EXPECT_GE(contrast(t.*p.text, t.*p.ground), p.minimum) << t.name << ": " << p.what;
    if (t.recolours) {
      EXPECT_GE(contrast(t.selectedInk, t.background), kBody) << t.name << ": a picked verse";
      EXPECT_GE(contrast(t.arrayInk, t.background), kBody) << t.name << ": the verse-array reader";
    }
    for (size_t i = 0; i < t.highlights.size(); ++i)
      EXPECT_GE(contrast(t.rowInk, t.highlights[i]), kBody) << t.name << ": verse rows on highlight " << i;
  }
}

TEST(Themes, KeysNameOneThemeEachAndUnknownKeysNone) {
  for (const Theme& t : app::theme::all()) {
    ASSERT_TRUE(app::theme::byKey(t.key));
    EXPECT_EQ(*app::theme::byKey(t.key), t.id);
    EXPECT_EQ(&app::theme::get(t.id), &t);
  }
  EXPECT_FALSE(app::theme::byKey("Claro"));
  EXPECT_FALSE(app::theme::byKey(""));
}

TEST(Themes, TheNightSwitchChoosesBetweenTheChosenDayAndNightThemes) {
  testsupport::InProcessApp app;
  app.start("pagina1");
  namespace st = app::state;
  st::leitura::temaDia = Id::Sepia;
  st::leitura::temaNoite = Id::Preto;
  app.frames(6);
  auto background = [&] { return app.e().find("background").get<eng::Image>().color(); };
  EXPECT_EQ(background(), app::theme::get(Id::Sepia).background);
  st::botaonoturno::liga = true;
  app.frames(2);
  EXPECT_EQ(background(), app::theme::get(Id::Preto).background);
  st::botaonoturno::liga = false;
  app.frames(2);
  EXPECT_EQ(background(), app::theme::get(Id::Sepia).background) << "off returns to the day theme chosen";
}

}  // namespace
