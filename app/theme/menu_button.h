#pragma once
// The look of a side-menu button, day and night, as the night-mode switch
// gives its own three: the caption's font and material and the button's
// colour. Buttons added to the menu later share it through here.
#include <string>

#include "engine/core/design.h"
#include "engine/core/object.h"

namespace app {

struct MenuLook {
  std::string fontNight, fontDay;
  std::string materialNight, materialDay;

  // The design fields FontAssetA/B and FontMaterialA/B (A night, B day).
  static MenuLook fromDesign(const eng::DesignFields& f);
  void apply(eng::Object& button, bool night) const;
};

}  // namespace app
