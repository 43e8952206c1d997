#pragma once
// The colours several scripts paint with, each written once: the controls'
// accent, the reading pages' backdrop, scrollbar track and text, and the ink
// of the verse rows. Each has a night and a day value.
#include "engine/core/types.h"

namespace app::palette {

struct Pair {
  eng::Color night;
  eng::Color day;
  constexpr eng::Color operator()(bool isNight) const { return isNight ? night : day; }
};

// Buttons' panels and the scrollbar handle.
inline constexpr Pair kAccent{{0, 255, 212, 255}, {255, 235, 53, 255}};
// The reading pages.
inline constexpr Pair kBackground{{0, 15, 34, 255}, {255, 255, 255, 255}};
inline constexpr Pair kScrollTrack{{110, 171, 168, 255}, {250, 183, 72, 255}};
inline constexpr Pair kReadingText{{240, 255, 255, 255}, {0, 0, 0, 255}};
// The home page and the pages that share its look (the search page).
inline constexpr Pair kHomeBackground{{55, 164, 180, 255}, {178, 177, 85, 255}};
// The side menu's buttons.
inline constexpr Pair kMenuButton{{55, 164, 180, 255}, {180, 176, 55, 255}};
// A laid-out verse row of the reader; rows being built wear it transparent.
inline constexpr Pair kRowInk{{250, 250, 250, 255}, {0, 0, 0, 255}};

}  // namespace app::palette
