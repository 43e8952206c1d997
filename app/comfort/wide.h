#pragma once
// The reading pages on a canvas wider than tall (a phone on its side): the
// text column widens with the canvas up to a comfortable line (about 70
// characters at the text size), centred, with the page's bars and
// scroll view along the whole width. On a portrait canvas every width is
// the design's own.
#include <string_view>

#include "engine/core/engine.h"

namespace app::comfort {

inline constexpr float kPortraitRow = 676;    // a verse row's width in the designs
inline constexpr float kPortraitPanel = 800;  // the reading panel's width in the designs
inline constexpr float kWideMargin = 124;     // the text's margins together, as on the portrait page
inline constexpr int kComfortableLine = 70;   // characters

// The pages that take a wide canvas when the screen is wider than tall.
bool takesWideCanvas(std::string_view page);
bool isWide(const eng::Engine& e);

// The width of a line of about 70 characters of the reading font at `size`.
float comfortableLine(const eng::Engine& e, int size);
// A reading row's width: the design's on a portrait canvas, else the wide
// measure for the text size.
float rowWidth(const eng::Engine& e, float portrait, int size);
// The reading panel's width: the design's, or the whole canvas.
float panelWidth(const eng::Engine& e);

}  // namespace app::comfort
