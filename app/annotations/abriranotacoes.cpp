/*
 * Binds the side menu's button once to load the annotations page, and reapplies its look each
 * frame from the shared night flag.
 */
#include "app/annotations/abriranotacoes.h"

#include "app/annotations/anotacoes.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void abriranotacoes::start() {
  eng::Engine& e = engine();
  e.find("ButtonAnotacoesmenu").get<eng::Button>().addListener([&e] { e.loadPage(anotacoes::kPage); });
}

void abriranotacoes::update() { look.apply(engine().find("ButtonAnotacoesmenu"), state::ligado::acion); }

}  // namespace app
