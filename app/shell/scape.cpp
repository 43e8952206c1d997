#include "app/shell/scape.h"

namespace app {

void scape::start() { scene = engine().currentPageRef(); }

void scape::update() {
  eng::Engine& e = engine();
  if (!e.input().backPressed()) return;
  if (scene.name == kHome) {
    e.quit();
  } else {
    e.loadPage(kHome);
  }
}

}  // namespace app
