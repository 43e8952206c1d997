#include "app/comfort/reading_look.h"

#include "app/state/state.h"

namespace app::comfort {

std::string readingFont(const std::string& design) {
  return state::leitura::letra == kSans ? std::string(kSansFont) : design;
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
