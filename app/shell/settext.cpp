#include "app/shell/settext.h"

#include "app/notices.h"
#include "app/parallel/parallel_reading.h"
#include "app/shell/stored_bookmark.h"
#include "app/state/state.h"
#include "engine/platform/float_text.h"

namespace app {

void settext::start() {
  state::settext::tempo = 0;
  state::settext::relogio = 0;
  eng::Engine& e = engine();
  e.find("Buttonmarcador").get<eng::Button>().addListener([&e] { bset(e); });
}

void settext::bset(eng::Engine& e) {
  eng::Preferences& prefs = e.prefs();
  StoredBookmark stored(prefs);
  // The position of the single column, whatever the reader shows beside it.
  stored.replace(state::buttonscap::capitulo, parallel::bookmarkValue(e), state::pagina2::fonte);
  // No flash and no log lines for a save that did not reach the disk: the
  // user is told instead.
  if (!prefs.flush()) {
    e.service<Notices>()(kNotSaved);
    eng::abortStep("bookmark not saved: " + prefs.lastError());
  }
  state::settext::tempo = 0;
  state::settext::relogio = 1;
  e.log().write(std::to_string(stored.chapter()));
  // Plain digits, never an exponent: the log line reads as a position.
  e.log().write(eng::floatFixed(stored.position()));
}

void settext::update() {
  if (state::settext::relogio != 1) return;
  float& tempo = state::settext::tempo;
  tempo += engine().deltaTime();
  if (static_cast<double>(tempo) < kFlashSeconds) engine().find("fundo botoes").get<eng::Image>().setColor(kFlash);
  if (static_cast<double>(tempo) > kFlashSeconds) {
    engine().find("fundo botoes").get<eng::Image>().setColor(kRest);
    state::settext::relogio = 0;
  }
}

}  // namespace app
