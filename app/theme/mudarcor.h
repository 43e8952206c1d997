#pragma once
// The reader page theme: recolours the page's fixed elements at every tick
// by the applied night flag. The verse rows are coloured by the reader build.
#include "engine/core/script.h"

namespace app {

class mudarcor : public eng::Script {
 public:
  // Paints the page as its first tick will, so that the frame drawn between
  // the page's start and that tick is already in the theme shown.
  void start() override;
  void update() override;

  bool aciona = false;  // this tick's copy of the applied night flag
};

}  // namespace app
