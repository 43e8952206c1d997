#include "app/theme/ligado.h"

#include "app/shell/Scriptbutton.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void ligado::awake() { keepSingleSurvivor(*this); }

void ligado::start() { state::ligado::acion = false; }

void ligado::update() {
  state::ligado::acion = state::botaonoturno::liga;
  teste = state::ligado::acion;
  if (engine().currentPage() != "inicio") return;
}

}  // namespace app
