#pragma once
// A side-menu button that opens one page ("Buscar no livro", "Leitura",
// "Anotações"): the design names the button ("Button") and the page
// ("Page"). The page opened remembers the one it was opened from, for a
// back button that returns there. The button wears the menu's look, day and
// night.
#include <string>

#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class abrirpagina : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  std::string button;
  std::string page;
  MenuLook look;
};

}  // namespace app
