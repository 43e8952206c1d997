#pragma once
// The side menu's "Buscar no livro" button: opens the search page.
#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class abrirbusca : public eng::Script {
 public:
  static constexpr const char* kSearchPage = "busca";

  void design(const eng::DesignFields& f) override { look = MenuLook::fromDesign(f); }
  void start() override;
  void update() override;

  MenuLook look;
};

}  // namespace app
