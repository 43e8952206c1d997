#pragma once
// In the side menu of a tall phone, in the band under its buttons: a grid
// of the chapters ("Ir ao capítulo", tiles "Capitulo1" ... "Capitulo24"),
// each opening its chapter in the reader at the place kept in it, as the
// page "Capítulos" does. The tiles wear the menu buttons' look.
#include <cstdint>

#include "app/theme/menu_button.h"
#include "engine/core/script.h"

namespace app {

class menucapitulos : public eng::Script {
 public:
  static constexpr int32_t kColumns = 4;

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  MenuLook look;
};

}  // namespace app
