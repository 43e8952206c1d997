#include "app/shell/settext.h"

#include <charconv>

#include "app/state/state.h"

namespace app {

namespace {

// The shortest decimal that reads back as the same float, written out in
// plain digits ("0.5", "1", "0.00001"), never in exponent form.
std::string plainNumber(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace

void settext::start() {
  state::settext::tempo = 0;
  state::settext::relogio = 0;
  eng::Engine& e = engine();
  e.find("Buttonmarcador").get<eng::Button>().addListener([&e] { bset(e); });
}

void settext::bset(eng::Engine& e) {
  eng::Preferences& prefs = e.prefs();
  prefs.deleteAll();
  prefs.setInt("capitulo", state::buttonscap::capitulo);
  prefs.setFloat("versiculo", e.find("PanelScroolView").getInChildren<eng::Scrollbar>().value());
  prefs.setInt("fonte", state::pagina2::fonte);
  // No flash and no log lines for a save that did not reach the disk.
  if (!prefs.flush()) eng::abortStep("bookmark not saved: " + prefs.lastError());
  state::settext::tempo = 0;
  state::settext::relogio = 1;
  e.log().write(std::to_string(prefs.getInt("capitulo")));
  e.log().write(plainNumber(prefs.getFloat("versiculo")));
}

void settext::update() {
  if (state::settext::relogio != 1) return;
  float& tempo = state::settext::tempo;
  tempo += engine().deltaTime();
  if (static_cast<double>(tempo) < kFlashSeconds)
    engine().find("fundo botoes").get<eng::Image>().setColor(kFlash);
  if (static_cast<double>(tempo) > kFlashSeconds) {
    engine().find("fundo botoes").get<eng::Image>().setColor(kRest);
    state::settext::relogio = 0;
  }
}

}  // namespace app
