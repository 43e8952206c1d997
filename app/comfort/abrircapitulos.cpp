/*
 * Both routes end in capitulos::open. The button is hooked once in start(), if the page has one,
 * while update() repaints it from the theme shown and looks for a header row that has not been
 * hooked yet.
 */
#include "app/comfort/abrircapitulos.h"

#include "app/comfort/capitulos.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

void abrircapitulos::start() {
  eng::Engine& e = engine();
  if (eng::Object* b = e.tryFind("ButtonCapitulos")) b->get<eng::Button>().addListener([&e] { capitulos::open(e); });
}

void abrircapitulos::update() {
  eng::Engine& e = engine();
  if (eng::Object* b = e.tryFind("ButtonCapitulos")) {
    const theme::Theme& t = theme::shown();
    b->get<eng::Image>().setColor(t.surface);
    if (eng::Object* icon = e.tryFind("ButtonCapitulosIcone")) icon->get<eng::Image>().setColor(t.ink);
    if (eng::Object* label = e.tryFind("TextButtonCapitulos")) label->get<eng::Text>().setColor(t.ink);
  }
  // Each build makes a new header row: it gets the tap once laid out.
  eng::Object* header = e.tryFind("Textcomp0");
  // hooked_ remembers the row already served; without it every tick would add another listener to
  // the same row.
  if (!header || header->destroyed() || hooked_.get() == header) return;
  // Leaving before hooked_ is set means the row is tried again on the next tick.
  if (state::pagina2::fram != 4) return;
  hooked_ = header;
  header->get<eng::Button>().addListener([&e] {
    if (!state::share2::compartilhamento) capitulos::open(e);
  });
}

}  // namespace app
