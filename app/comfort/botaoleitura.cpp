/*
 * Wires the button to leitura::open and repaints it from the theme shown on every update, so a
 * change of theme reaches it without the page being loaded again.
 */
#include "app/comfort/botaoleitura.h"

#include "app/comfort/leitura.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

void botaoleitura::start() {
  eng::Engine& e = engine();
  e.find("ButtonLeitura").get<eng::Button>().addListener([&e] { leitura::open(e); });
  update();  // the page's first frame in the theme shown
}

void botaoleitura::update() {
  eng::Engine& e = engine();
  const theme::Theme& t = theme::shown();
  eng::Object& button = e.find("ButtonLeitura");
  button.get<eng::Image>().setColor(t.accent);
  button.getInChildren<eng::Text>().setColor(t.ink);
}

}  // namespace app
