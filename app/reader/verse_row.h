#pragma once
// A verse row: the text label the reader builds for each entry of the list
// shown (header first), found by the sharing script by the same name. The
// verse-array reader names its labels the same way.
#include <cstdint>
#include <string>

#include "app/theme/palette.h"
#include "engine/core/types.h"

namespace app::verse_row {

inline std::string name(int32_t index) { return "Textcomp" + std::to_string(index); }

// Laid out, in the current theme.
inline eng::Color ink(bool night) { return palette::kRowInk(night); }
// While the build is still placing it.
inline eng::Color hiddenInk(bool night) {
  eng::Color c = ink(night);
  c.a = 0;
  return c;
}
// Picked for sharing: red in the day and night looks, the theme's own in
// the others.
inline eng::Color selected(bool night) { return palette::kSelectedInk(night); }
// The verse-array reader's labels (one look, day and night, in the day and
// night themes).
inline eng::Color arrayInk(bool night) { return palette::kArrayInk(night); }

}  // namespace app::verse_row
