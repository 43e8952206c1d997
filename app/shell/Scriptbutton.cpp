#include "app/shell/Scriptbutton.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void keepSingleSurvivor(eng::Script& script) {
  eng::Engine& e = script.engine();
  e.markSurviving(script.object());
  if (e.countScripts(script.className()) > 1) e.destroy(script.object());
}

void Scriptbutton::awake() { keepSingleSurvivor(*this); }

void Scriptbutton::start() {
  state::Scriptbutton::versi = 0;
  state::Scriptbutton::buttoncapi2 = 0;
  state::buttonscap::maxcapitulo = kChapterCount;
}

}  // namespace app
