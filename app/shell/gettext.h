#pragma once
// Continue from the bookmark: "Buttonget" on the home page reopens the saved
// chapter; the reader page restores the scroll position and text size.
#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class gettext : public eng::Script {
 public:
  void start() override;
  static void bget(eng::Engine& e);  // click handler of "Buttonget"
};

}  // namespace app
