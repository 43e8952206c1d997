#pragma once
// The reader page theme: recolours the page's fixed elements at every tick
// by the applied night flag. The verse rows are coloured by the reader build.
#include "engine/core/script.h"

namespace app {

class mudarcor : public eng::Script {
 public:
  void update() override;

  bool aciona = false;  // this tick's copy of the applied night flag
};

}  // namespace app
