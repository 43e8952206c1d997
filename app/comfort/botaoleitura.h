#pragma once
// On the reader pages: the "Aa" button in the top band opens the page
// "Leitura"; it wears the page's accent.
#include "engine/core/script.h"

namespace app {

class botaoleitura : public eng::Script {
 public:
  void start() override;
  void update() override;
};

}  // namespace app
