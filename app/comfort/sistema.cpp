/*
 * Copies the system's dark preference into the night switch whenever it differs from the last one
 * applied.
 */
#include "app/comfort/sistema.h"

#include "app/shell/single_survivor.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void sistema::awake() { keepSingleSurvivor(*this); }

void sistema::update() {
  if (state::leitura::escolhido) return;
  const bool dark = engine().prefersDark();
  // followed_ starts empty and so equals neither value: the first comparison applies the
  // preference.
  if (followed_ == dark) return;
  followed_ = dark;
  state::botaonoturno::liga = dark;
}

}  // namespace app
