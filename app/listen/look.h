#pragma once
// The colours reading aloud paints with: the tint behind the verse being
// read (the theme's lit-verse slot) and, on it, the mark on the word being
// read: the same tint, stronger, so the two read as one.
#include "app/theme/themes.h"
#include "engine/core/types.h"

namespace app::listen {

inline eng::Color litTint(bool night) { return theme::forNight(night).litVerse; }

inline eng::Color wordMark(bool night) {
  eng::Color c = litTint(night);
  // Towards black by day and towards white by night, a quarter of the way.
  auto shift = [night](uint8_t v) { return static_cast<uint8_t>(night ? v + (255 - v) / 4 : v - v / 4); };
  return eng::Color{shift(c.r), shift(c.g), shift(c.b), 255};
}

}  // namespace app::listen
