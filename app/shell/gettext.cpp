#include "app/shell/gettext.h"

#include "app/shell/stored_bookmark.h"
#include "app/state/state.h"
#include "app/state/texts.h"

namespace app {

void gettext::start() {
  eng::Engine& e = engine();
  e.find("Buttonget").get<eng::Button>().addListener([&e] { bget(e); });
  // The credit line names the translation the texts were loaded from.
  e.find("Autor").get<eng::RichText>().setText(e.service<Texts>().creditLine);
}

void gettext::bget(eng::Engine& e) {
  const StoredBookmark stored(e.prefs());
  // Before the first save there is nothing to restore: a size of 0 would
  // hide the text and a position of 0 is the chapter's bottom. Open
  // chapter 1 from the top at the default size instead. A stored size that
  // would show nothing (not a whole number, so read as 0, or not positive)
  // counts as none.
  if (!stored.usable()) {
    state::Scriptbutton::buttoncapi2 = 0;
    state::Scriptbutton::versi = 0;
    e.loadPage("pagina1");
    return;
  }
  int32_t capitulo = stored.chapter();
  // A chapter from outside the book (a store edited by hand) must not reach
  // the reader: chapter 1 keeps previous and next working.
  if (capitulo < 0 || capitulo >= state::buttonscap::maxcapitulo) capitulo = 0;
  state::Scriptbutton::buttoncapi2 = capitulo;
  state::Scriptbutton::versi = 1;
  e.loadPage("pagina1");
}

}  // namespace app
