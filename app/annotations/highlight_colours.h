#pragma once
// The five highlight colours: the name an annotation keeps (and the mirror
// speaks), in the order of the theme table's highlight tints.
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/types.h"

namespace app {

inline constexpr std::array<const char*, 5> kHighlightColours = {"amarelo", "verde", "azul", "rosa", "laranja"};

// Its place in kHighlightColours; nullopt for a name that is not one.
std::optional<size_t> highlightIndex(std::string_view name);
// The tint behind a verse of that colour in the theme shown for `night`.
eng::Color highlightTint(size_t index, bool night);

}  // namespace app
