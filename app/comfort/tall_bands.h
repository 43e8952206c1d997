#pragma once
// The home page and its side menu on the tallest canvases. Their groups stay
// where their anchors put them (the title at the top, the entry and its
// buttons about the middle, the menu's buttons from its top), so a tall
// phone opens bands between them. A band at least kRoomy tall holds
// something of use there (the reading progress, the chapters lately read,
// the menu's chapter grid); the shorter bands of other phones, and every
// band at the designs' own height, stay as the designs have them.
#include <algorithm>

#include "engine/core/object.h"

namespace app::comfort {

// Canvas units. The designs at 800 x 1280 have no empty band taller than
// 160; a 21:9 phone's 800 x 1867 opens bands of 430 to 690.
inline constexpr float kRoomy = 400;
inline constexpr float kMargin = 60;  // the least space left above and below what a band holds

// A stretch of the canvas between two heights (world units, y up).
struct Band {
  float top = 0, bottom = 0;
  float height() const { return top - bottom; }
  float middle() const { return (top + bottom) / 2; }
  // Whether it is roomy enough to hold a block this tall.
  bool holds(float block) const { return height() >= std::max(kRoomy, block + 2 * kMargin); }
};

// From the bottom of `above` down to the top of `below`.
Band bandBetween(const eng::Object& above, const eng::Object& below);
// From the lowest edge of the active objects under `group` (but `skip` and
// what lies under it) down to `floor`.
Band bandUnder(const eng::Object& group, const eng::Object* skip, float floor);

// Moves `o` up or down so that its rect's middle is at world height y.
void middleAt(eng::Object& o, float y);

}  // namespace app::comfort
