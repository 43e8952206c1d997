#include "app/theme/menu_button.h"

namespace app {

MenuLook MenuLook::fromDesign(const eng::DesignFields& f) {
  return MenuLook{f.fontAsset("FontAssetA"), f.fontAsset("FontAssetB"), f.fontMaterial("FontMaterialA"),
                  f.fontMaterial("FontMaterialB")};
}

void MenuLook::apply(eng::Object& button, bool night) const {
  eng::RichText& label = button.getInChildren<eng::RichText>();
  label.setFontAsset(night ? fontNight : fontDay);
  label.setFontMaterial(night ? materialNight : materialDay);
  button.get<eng::Image>().setColor(night ? eng::Color{55, 164, 180, 255} : eng::Color{180, 176, 55, 255});
}

}  // namespace app
