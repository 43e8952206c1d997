/*
 * Wires the button named by the design to its page and repaints it every tick.
 */
#include "app/shell/abrirpagina.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void abrirpagina::design(const eng::DesignFields& f) {
  button = f.string("Button");
  page = f.string("Page");
  look = MenuLook::fromDesign(f);
}

void abrirpagina::start() {
  eng::Engine& e = engine();
  // The current page is recorded before loadPage, while it is still the one being left.
  e.find(button).get<eng::Button>().addListener([&e, to = page] {
    state::leitura::voltar = e.currentPage();
    e.loadPage(to);
  });
}

void abrirpagina::update() { look.apply(engine().find(button), state::ligado::acion); }

}  // namespace app
