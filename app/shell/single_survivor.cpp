/*
 * Marks the script's object as surviving, then destroys it when its class counts more than one
 * script.
 */
#include "app/shell/single_survivor.h"

#include "engine/core/engine.h"

namespace app {

void keepSingleSurvivor(eng::Script& script) {
  eng::Engine& e = script.engine();
  e.markSurviving(script.object());
  if (e.countScripts(script.className()) > 1) e.destroy(script.object());
}

}  // namespace app
