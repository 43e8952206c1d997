#pragma once
// On the reading pages: the widths of a wide canvas (app/comfort/wide.h) for
// the scroll view, the bottom bar and the text, applied at every tick; a
// change of the canvas's width rebuilds the reader's rows at the new
// measure with the verse at the top kept in place.
#include "engine/core/script.h"

namespace app {

class largura : public eng::Script {
 public:
  void update() override;

 private:
  float builtFor_ = 0;  // the canvas width the reader's rows were built for
};

}  // namespace app
