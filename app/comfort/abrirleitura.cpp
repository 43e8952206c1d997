/*
 * Hooks the button to leitura::open once, then hands it to the design's MenuLook on each update
 * along with state::ligado::acion.
 */
#include "app/comfort/abrirleitura.h"

#include "app/comfort/leitura.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void abrirleitura::start() {
  eng::Engine& e = engine();
  e.find("ButtonLeituramenu").get<eng::Button>().addListener([&e] { leitura::open(e); });
}

void abrirleitura::update() { look.apply(engine().find("ButtonLeituramenu"), state::ligado::acion); }

}  // namespace app
