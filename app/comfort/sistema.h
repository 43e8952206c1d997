#pragma once
// On every page: until the reader chooses a look (a theme on the page
// "Leitura", or the night switch), night mode follows the system's
// preference for a dark look: at the start, and whenever it changes.
#include <optional>

#include "engine/core/script.h"

namespace app {

class sistema : public eng::Script {
 public:
  void awake() override;
  void update() override;

 private:
  std::optional<bool> followed_;  // the system's preference last applied
};

}  // namespace app
