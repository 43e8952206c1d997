#pragma once
// The side menu's translation button: its caption names the translation in
// use, and a tap takes the other one into use, puts its name in the home
// page's credit line and remembers the choice.
#include <string>

#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class traducao : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  void Clicktrad();

  MenuLook look;
  std::string shownVersion;  // the translation the credit line names

 private:
  void showCredit();
};

}  // namespace app
