#pragma once
// The side menu's "Anotações" button: opens the page "Anotações".
#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class abriranotacoes : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  MenuLook look;
};

}  // namespace app
