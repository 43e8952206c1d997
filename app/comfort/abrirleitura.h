#pragma once
// The side menu's "Leitura" button: opens the page "Leitura".
#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class abrirleitura : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  MenuLook look;
};

}  // namespace app
