#pragma once
// The colours reading aloud paints with: the tint behind the verse being
// read and the mark on the word being read, day and night. Both stay clear
// of the selection's red ink and of the text's own colours.
#include "app/theme/palette.h"

namespace app::listen {

inline constexpr palette::Pair kLitTint{{28, 52, 92, 255}, {219, 236, 255, 255}};
inline constexpr palette::Pair kWordMark{{52, 98, 160, 255}, {160, 205, 255, 255}};

}  // namespace app::listen
