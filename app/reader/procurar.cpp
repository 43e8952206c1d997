/*
 * Turns a chapter number typed in the search panel into a jump of the reader page. The button
 * handlers only set flags and the target text; the next update() makes the jump by setting the
 * shared chapter index and putting pagina2's stage counter back to 0, which makes it rebuild its
 * rows. The target is 1-based text, the shared index 0-based.
 */
#include "app/reader/procurar.h"

#include <limits>

#include "app/state/state.h"
#include "engine/core/engine.h"
#include "engine/text/number.h"

namespace app {

namespace {
std::string currentChapterNumber() { return std::to_string(static_cast<int64_t>(state::buttonscap::capitulo) + 1); }
}  // namespace

void procurar::design(const eng::DesignFields& f) { numer = f.string("numer"); }

void procurar::start() {
  hinoliga = false;
  search = false;
  trava = false;
  eng::Engine& e = engine();
  e.find("Buttonprocurar").get<eng::Button>().addListener([this] { Clickpro(); });
  e.find("Buttonhino").get<eng::Button>().addListener([this] { Clickhin(); });
}

void procurar::Clickpro() {
  eng::Engine& e = engine();
  e.log().write("clickpro");
  if (search) {
    e.find("Panelprocurar").setLocalPosition({kHiddenX, 0, 0});
    search = false;
  } else {
    e.find("Panelprocurar").setLocalPosition({0, 0, 0});
    e.find("InputField").get<eng::InputField>().setText("");
    search = true;
    trava = true;
  }
}

void procurar::Clickhin() {
  eng::Engine& e = engine();
  // An enabled placeholder is taken as an empty field. Text that is not an int32 ends the step
  // before a flag changes, so the panel stays open and armed.
  if (trava && !e.find("Placeholder").get<eng::Text>().enabled()) {
    const std::string& typed = e.find("InputField").get<eng::InputField>().text();
    auto n = eng::parseInt32(typed);
    if (!n) eng::abortStep("\"InputField\" holds no whole number: \"" + typed + "\"");
    if (*n <= 0) {
      numer = currentChapterNumber();
      hinoliga = true;
      trava = false;
    } else {
      // With maxcapitulo at 24, "7" is kept as typed, while "30" becomes the current chapter's own
      // number and the jump shows that chapter again.
      numer = *n <= state::buttonscap::maxcapitulo ? typed : currentChapterNumber();
      e.log().write("ok");
      trava = false;
      hinoliga = true;
    }
  }
  if (e.find("Placeholder").get<eng::Text>().enabled()) {
    e.log().write("enable");
    hinoliga = true;
  }
}

void procurar::update() {
  if (!hinoliga) return;
  eng::Engine& e = engine();
  // Go with an empty field before any target of this visit: the design's
  // target is normally empty, so show the current chapter again.
  auto n = eng::parseInt32(numer);
  // "7" gives index 6, and text that does not parse leaves the chapter alone. The smallest int32
  // is kept out because subtracting 1 from it would overflow.
  if (n && *n != std::numeric_limits<int32_t>::min()) state::buttonscap::capitulo = *n - 1;
  e.find("Panelprocurar").setLocalPosition({kHiddenX, 0, 0});
  search = false;
  e.find("InputField").get<eng::InputField>().setText("");
  hinoliga = false;
  state::pagina2::fram = 0;
}

}  // namespace app
