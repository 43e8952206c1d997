/*
 * Opens the search page from "ButtonBuscar" and re-applies the button's look each tick, so a theme
 * change shows.
 */
#include "app/search/abrirbusca.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void abrirbusca::start() {
  eng::Engine& e = engine();
  e.find("ButtonBuscar").get<eng::Button>().addListener([&e] { e.loadPage(kSearchPage); });
}

void abrirbusca::update() { look.apply(engine().find("ButtonBuscar"), state::ligado::acion); }

}  // namespace app
