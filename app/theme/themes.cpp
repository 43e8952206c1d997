/*
 * Resolves a night flag to the theme picked for it, and a caption's material to the theme's own
 * where it has one.
 */
#include "app/theme/themes.h"

#include "app/state/state.h"

namespace app::theme {

const Theme& forNight(bool night) { return get(night ? state::leitura::temaNoite : state::leitura::temaDia); }

std::string material(const std::string& design, bool night) {
  const Theme& t = forNight(night);
  return t.recolours && t.inkMaterial ? std::string(t.inkMaterial) : design;
}

const Theme& shown() { return forNight(state::ligado::acion); }

}  // namespace app::theme
