#include "app/shell/scape.h"

#include "app/state/state.h"

namespace app {

void scape::start() { scene = engine().currentPageRef(); }

void scape::update() {
  eng::Engine& e = engine();
  if (!e.input().backPressed()) return;
  // An open "Comparar" panel takes the back key: it closes, the page stays.
  if (state::comparar::aberto) {
    state::comparar::aberto = false;
    return;
  }
  if (scene.name == kHome) {
    e.quit();
  } else {
    e.loadPage(kHome);
  }
}

}  // namespace app
