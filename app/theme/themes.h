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
  eng::Color parallelInk;                // the second translation of parallel reading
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

// Claro and Noturno hold the colours the pages always had; their design
// colours (surface, ink, ...) are those of the page designs, for the
// features that paint beside them.
inline constexpr Theme kThemes[] = {
    {.id = Id::Claro,
     .name = "Claro",
     .key = "claro",
     .night = false,
     .background = {255, 255, 255, 255},
     .readingText = {0, 0, 0, 255},
     .rowInk = {0, 0, 0, 255},
     .scrollTrack = {250, 183, 72, 255},
     .accent = {255, 235, 53, 255},
     .homeBackground = {178, 177, 85, 255},
     .homeTrack = {165, 171, 110, 255},
     .menuButton = {180, 176, 55, 255},
     .card = {250, 250, 250, 255},
     .cardReference = {40, 40, 40, 255},
     .cardVerse = {20, 20, 20, 255},
     .arrayInk = {50, 50, 50, 255},
     .selectedInk = {246, 18, 9, 255},
     .parallelInk = {90, 90, 90, 255},
     .litVerse = {255, 243, 176, 255},
     .highlights = {{{255, 241, 118, 255},
                     {183, 235, 143, 255},
                     {166, 212, 255, 255},
                     {255, 182, 213, 255},
                     {255, 204, 153, 255}}},
     .recolours = false,
     .surface = {250, 250, 250, 255},
     .ink = {40, 40, 40, 255},
     .titleInk = {40, 40, 40, 255},
     .faintInk = {100, 100, 100, 255},
     .inkMaterial = nullptr},
    {.id = Id::Sepia,
     .name = "Sépia",
     .key = "sepia",
     .night = false,
     .background = {244, 236, 216, 255},
     .readingText = {67, 52, 34, 255},
     .rowInk = {67, 52, 34, 255},
     .scrollTrack = {201, 171, 122, 255},
     .accent = {226, 196, 140, 255},
     .homeBackground = {214, 190, 146, 255},
     .homeTrack = {190, 165, 120, 255},
     .menuButton = {201, 171, 122, 255},
     .card = {250, 244, 230, 255},
     .cardReference = {67, 52, 34, 255},
     .cardVerse = {50, 38, 24, 255},
     .arrayInk = {67, 52, 34, 255},
     .selectedInk = {160, 20, 10, 255},
     .parallelInk = {110, 88, 62, 255},
     .litVerse = {235, 214, 160, 255},
     .highlights = {{{240, 215, 120, 255},
                     {205, 222, 165, 255},
                     {190, 212, 232, 255},
                     {238, 198, 206, 255},
                     {238, 200, 156, 255}}},
     .recolours = true,
     .surface = {250, 244, 230, 255},
     .ink = {67, 52, 34, 255},
     .titleInk = {67, 52, 34, 255},
     .faintInk = {110, 90, 66, 255},
     .inkMaterial = "TintaSepia"},
    {.id = Id::Noturno,
     .name = "Noturno",
     .key = "noturno",
     .night = true,
     .background = {0, 15, 34, 255},
     .readingText = {240, 255, 255, 255},
     .rowInk = {250, 250, 250, 255},
     .scrollTrack = {110, 171, 168, 255},
     .accent = {0, 255, 212, 255},
     .homeBackground = {55, 164, 180, 255},
     .homeTrack = {110, 171, 168, 255},
     .menuButton = {55, 164, 180, 255},
     .card = {250, 250, 250, 255},
     .cardReference = {40, 40, 40, 255},
     .cardVerse = {20, 20, 20, 255},
     .arrayInk = {50, 50, 50, 255},
     .selectedInk = {246, 18, 9, 255},
     .parallelInk = {165, 185, 195, 255},
     .litVerse = {0, 60, 80, 255},
     .highlights = {{{92, 82, 0, 255}, {30, 90, 40, 255}, {20, 70, 120, 255}, {110, 30, 70, 255}, {120, 70, 20, 255}}},
     .recolours = false,
     .surface = {250, 250, 250, 255},
     .ink = {40, 40, 40, 255},
     .titleInk = {40, 40, 40, 255},
     .faintInk = {100, 100, 100, 255},
     .inkMaterial = nullptr},
    {.id = Id::Preto,
     .name = "Preto",
     .key = "preto",
     .night = true,
     .background = {0, 0, 0, 255},
     .readingText = {180, 180, 180, 255},
     .rowInk = {180, 180, 180, 255},
     .scrollTrack = {50, 50, 50, 255},
     .accent = {0, 90, 80, 255},
     .homeBackground = {0, 0, 0, 255},
     .homeTrack = {50, 50, 50, 255},
     .menuButton = {38, 38, 38, 255},
     .card = {28, 28, 28, 255},
     .cardReference = {200, 200, 200, 255},
     .cardVerse = {180, 180, 180, 255},
     .arrayInk = {180, 180, 180, 255},
     .selectedInk = {255, 110, 100, 255},
     .parallelInk = {125, 125, 125, 255},
     .litVerse = {40, 40, 40, 255},
     .highlights = {{{60, 55, 0, 255}, {20, 60, 30, 255}, {15, 45, 80, 255}, {70, 20, 50, 255}, {75, 45, 10, 255}}},
     .recolours = true,
     .surface = {38, 38, 38, 255},
     .ink = {200, 200, 200, 255},
     .titleInk = {200, 200, 200, 255},
     .faintInk = {160, 160, 160, 255},
     .inkMaterial = "TintaPreto"},
};

// The four, in the order the page "Leitura" offers them.
constexpr std::span<const Theme> all() { return kThemes; }
constexpr const Theme& get(Id id) {
  for (const Theme& t : kThemes)
    if (t.id == id) return t;
  return kThemes[0];
}
constexpr std::optional<Id> byKey(std::string_view key) {
  for (const Theme& t : kThemes)
    if (key == t.key) return t.id;
  return std::nullopt;
}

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
