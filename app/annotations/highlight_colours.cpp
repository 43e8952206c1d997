/*
 * Turns a stored colour name into its table index by exact match, and that index into the tint of
 * the day or night theme.
 */
#include "app/annotations/highlight_colours.h"

#include "app/theme/themes.h"

namespace app {

std::optional<size_t> highlightIndex(std::string_view name) {
  for (size_t i = 0; i < kHighlightColours.size(); ++i)
    if (name == kHighlightColours[i]) return i;
  return std::nullopt;
}

eng::Color highlightTint(size_t index, bool night) { return theme::forNight(night).highlights.at(index); }

}  // namespace app
