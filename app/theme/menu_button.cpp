/*
 * Gives one menu button its caption font, material and colour for day or night.
 */
#include "app/theme/menu_button.h"

#include "app/theme/palette.h"

namespace app {

MenuLook MenuLook::fromDesign(const eng::DesignFields& f) {
  return MenuLook{f.fontAsset("FontAssetA"), f.fontAsset("FontAssetB"), f.fontMaterial("FontMaterialA"),
                  f.fontMaterial("FontMaterialB")};
}

void MenuLook::apply(eng::Object& button, bool night) const {
  eng::RichText& label = button.getInChildren<eng::RichText>();
  label.setFontAsset(night ? fontNight : fontDay);
  // A recolouring theme puts its own material in place of either of the design's two.
  label.setFontMaterial(theme::material(night ? materialNight : materialDay, night));
  button.get<eng::Image>().setColor(palette::kMenuButton(night));
}

}  // namespace app
