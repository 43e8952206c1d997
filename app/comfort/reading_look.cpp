/*
 * Turns the chosen font and spacing numbers into what a reading label wears, falling back to the
 * design's font and a spacing of 1 for numbers it does not know.
 */
#include "app/comfort/reading_look.h"

#include <stdexcept>

#include "app/state/state.h"

namespace app::comfort {

std::string readingFont(const std::string& design) {
  switch (state::leitura::letra) {
    case kSans: return kSansFont;
    case kDyslexic: return kDyslexicFont;
    default: return design;
  }
}

bool fontAvailable(const eng::Engine& e, int32_t letra) {
  if (letra != kDyslexic) return letra == kSerif || letra == kSans;
  const eng::FontAsset* asset = e.assets().font(kDyslexicFont);
  if (!asset) return false;
  try {
    // Called only to see whether it throws: a runtime_error means the face cannot be had, and
    // other exceptions pass through.
    e.fonts().face(asset->family, asset->style);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

float readingSpacing() {
  const int32_t step = state::leitura::espaco;
  return step >= 0 && step < static_cast<int32_t>(kSpacings.size()) ? kSpacings[static_cast<size_t>(step)] : 1.0f;
}

void applyReadingLook(eng::Text& label, const std::string& designFont) {
  label.setFont(readingFont(designFont));
  label.setLineSpacing(readingSpacing());
}

}  // namespace app::comfort
