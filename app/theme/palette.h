#pragma once
// The colours several scripts paint with, each a slot of the theme table
// (app/theme/themes.h): asked with a night flag, a slot gives that slot's
// colour in the night theme or the day theme the reader chose.
#include "app/theme/themes.h"
#include "engine/core/types.h"

namespace app::palette {

struct Slot {
  eng::Color theme::Theme::*member;
  eng::Color operator()(bool isNight) const { return theme::forNight(isNight).*member; }
};

// Buttons' panels and the scrollbar handle.
inline constexpr Slot kAccent{&theme::Theme::accent};
// The reading pages.
inline constexpr Slot kBackground{&theme::Theme::background};
inline constexpr Slot kScrollTrack{&theme::Theme::scrollTrack};
inline constexpr Slot kReadingText{&theme::Theme::readingText};
// The home page and the pages that share its look (the search page).
inline constexpr Slot kHomeBackground{&theme::Theme::homeBackground};
inline constexpr Slot kHomeTrack{&theme::Theme::homeTrack};
// The side menu's buttons.
inline constexpr Slot kMenuButton{&theme::Theme::menuButton};
// A laid-out verse row of the reader; rows being built wear it transparent.
inline constexpr Slot kRowInk{&theme::Theme::rowInk};
// A verse row picked for sharing.
inline constexpr Slot kSelectedInk{&theme::Theme::selectedInk};
// The second translation of parallel reading.
inline constexpr Slot kParallelInk{&theme::Theme::parallelInk};
// The verse-array reader's labels.
inline constexpr Slot kArrayInk{&theme::Theme::arrayInk};

}  // namespace app::palette
