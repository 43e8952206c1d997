#pragma once
// The themes: every colour the pages and the features beside them paint
// with, one set per theme. "Claro" is the day look and "Noturno" the night
// look the pages have always had; "Sépia" is a second day look and "Preto"
// a second night look (true black). The night switch chooses between the
// day theme and the night theme the reader picked (app/state: comfort).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/theme/theme_id.h"
#include "engine/core/types.h"

namespace app::theme {

struct Theme {
  Id id;
  const char* name;  // as the reader sees it: "Claro", "Sépia", ...
  const char* key;   // as the settings file keeps it: "claro", "sepia", ...
  bool night;        // shown while the night switch is on

  // The reading pages.
  eng::Color background;   // behind the text
  eng::Color readingText;  // the scroll view's label, the single-text reader
  eng::Color rowInk;       // a laid-out verse row
  eng::Color scrollTrack;  // the scrollbar's track
  eng::Color accent;       // buttons' panels, scrollbar handles, the menu
  // The home page and the pages that share its look.
  eng::Color homeBackground;
  eng::Color homeTrack;   // the side menu's and the search page's track
  eng::Color menuButton;  // the side menu's buttons
  // The search page's result cards.
  eng::Color card, cardReference, cardVerse;
  // The verse-array reader's labels.
  eng::Color arrayInk;

  // Features beside the reader.
  eng::Color selectedInk;                // a verse picked for sharing or an action
  eng::Color litVerse;                   // the tint behind the verse being read aloud
  std::array<eng::Color, 5> highlights;  // highlight tints, text in rowInk over them

  // What the page designs paint in one colour for day and night, recoloured
  // only by the themes that set `recolours` (the others show the designs'
  // own colours, so they look exactly as they always have).
  bool recolours;
  eng::Color surface;       // white buttons, the entry field, cards
  eng::Color ink;           // icons and captions on buttons and surfaces
  eng::Color titleInk;      // large texts on the page's own background
  eng::Color faintInk;      // placeholders, secondary texts
  const char* inkMaterial;  // font material giving label captions `ink`
};

// The four, in the order the reader page "Leitura" offers them.
std::span<const Theme> all();
const Theme& get(Id id);
std::optional<Id> byKey(std::string_view key);

// The theme shown now: the night theme while the applied night flag is on,
// else the day theme.
const Theme& shown();
// The theme a page shows for a given night flag (a script that copied the
// flag at the start of its tick asks with its copy).
const Theme& forNight(bool night);

// The font material of a caption: the design's own, or the one giving the
// theme's ink in the themes that recolour the designs.
std::string material(const std::string& design, bool night);

}  // namespace app::theme
