#pragma once
// All a verse row wears behind and over its text, put on in one place: the
// verse read aloud wears the reading's look (its row's backdrop lit, the
// word read marked); any other verse its highlight (a mark over its whole
// text in the theme's tint) or nothing, and a verse picked for sharing
// (its text in the selection's red) nothing. The reading and the highlights both
// paint a row through here, so a row that changes from one to the other
// shows the new look whole in the frame it changes.
#include <cstdint>
#include <optional>

#include "engine/core/components.h"
#include "engine/core/engine.h"

namespace app::row_marks {

// The reading's look on a row.
struct Lit {
  std::optional<eng::TextRange> word;  // the word being read, when the voice tells it
};

// The highlight tint of verse `row` of the chapter shown, for `night`.
std::optional<eng::Color> highlightOf(const eng::Engine& e, int32_t row, bool night);

// Puts the row's look on it: lit when `lit` is given, else its highlight.
void paint(eng::Object& row, const std::optional<Lit>& lit, const std::optional<eng::Color>& highlight, bool night);

}  // namespace app::row_marks
