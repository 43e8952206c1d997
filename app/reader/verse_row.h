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
inline constexpr eng::Color ink(bool night) { return palette::kRowInk(night); }
// While the build is still placing it.
inline constexpr eng::Color hiddenInk(bool night) {
  eng::Color c = ink(night);
  c.a = 0;
  return c;
}
// Picked for sharing.
inline constexpr eng::Color kSelected{246, 18, 9, 255};
// The verse-array reader's labels (one look, day and night).
inline constexpr eng::Color kArrayInk{50, 50, 50, 255};

}  // namespace app::verse_row
