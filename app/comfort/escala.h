#pragma once
// On the reader page: the system's text size (eng::Engine::textScale, a
// browser's font-size setting) scales the verse rows' size, within the
// range the text-size cycle and the zoom keep to. The reader's own size
// (the bookmark's) is unchanged; only the size the rows are drawn at
// follows the system. A change of the setting rebuilds the rows with the
// verse at the top kept in place.
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class escala : public eng::Script {
 public:
  void update() override;

  // The size the rows are drawn at for the reader's size `size`: the same
  // at the system's usual text size, else scaled and kept within the range.
  static int32_t shownSize(const eng::Engine& e, int32_t size);

 private:
  float builtFor_ = 0;  // the scale the rows were built at (0: none seen yet)
};

}  // namespace app
