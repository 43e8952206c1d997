#pragma once
// The reader's look as chosen on the page "Leitura": the font and the line
// spacing of the reading texts (the verse rows, the sibling readers' texts).
// The defaults are the designs' own font and a spacing of 1.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/components.h"
#include "engine/core/engine.h"

namespace app::comfort {

inline constexpr int32_t kSerif = 0;
inline constexpr int32_t kSans = 1;
inline constexpr int32_t kDyslexic = 2;  // OpenDyslexic, made for readers with dyslexia
inline constexpr int32_t kFontCount = 3;
inline constexpr const char* kSansFont = "LeituraSemSerifa";
inline constexpr const char* kDyslexicFont = "LeituraDislexia";

// Whether a font choice can be shown here: the dyslexic face is offered only
// where its file is at hand (a host may leave it out).
bool fontAvailable(const eng::Engine& e, int32_t letra);

// Compact, normal (the pages' own), wide.
inline constexpr std::array<float, 3> kSpacings{0.9f, 1.0f, 1.25f};

// The font a reading text wears: the design's own, or the sans serif.
std::string readingFont(const std::string& design);
float readingSpacing();

// Gives a reading label the chosen font and spacing.
void applyReadingLook(eng::Text& label, const std::string& designFont);

}  // namespace app::comfort
