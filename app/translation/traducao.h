#pragma once
// The side menu's translation button: its caption names the translation in
// use; a tap opens the choice of the three ("PanelTraducoes", one button per
// translation, the one in use marked), and a choice takes that translation
// into use, puts it in the home page's credit line and remembers it.
#include <string>

#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class traducao : public eng::Script {
 public:
  static constexpr const char* kChoices = "PanelTraducoes";
  static constexpr const char* kChoicePrefix = "ButtonTraducao";  // + the version
  static constexpr const char* kMark = "✓ ";                      // before the one in use

  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  void Clicktrad();                         // opens or closes the choices
  void Clickescolha(const std::string& v);  // a choice

  MenuLook look;
  std::string shownVersion;  // the translation the credit line names

 private:
  void showCredit();
};

}  // namespace app
