/*
 * Puts a bookmark on the first verse of a selection and runs the page that labels or removes it.
 * mark() leaves the verse and the page to return to in shared state before loading the page, and
 * start() reads the verse from there to fill the widgets. update() watches the field and calls
 * keep() once typing has rested; the back key and the done button go through leave(), which keeps
 * the label first.
 */
#include "app/annotations/marcarversiculo.h"

#include "app/annotations/annotations.h"
#include "app/comfort/leitura.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

namespace {
const eng::Annotation* bookmarkOf(eng::Engine& e, const VerseKey& verse) {
  return e.service<Annotations>().find({verse_page::refOf(verse), eng::AnnotationKind::Bookmark});
}
}  // namespace

void marcarversiculo::mark(eng::Engine& e, const Picked& picked) {
  if (picked.verses.empty()) return;
  const VerseKey verse = picked.verses.front();
  // Made at once, its label (if it has one already) kept.
  if (!bookmarkOf(e, verse)) e.service<Annotations>().setBookmark(verse_page::refOf(verse), "");
  // Set before loadPage, because start(), keep() and remove() learn the verse from this state
  // alone.
  state::marcarversiculo::verso = verse;
  state::leitura::voltar = e.currentPage();
  e.loadPage(kPage);
}

void marcarversiculo::start() {
  eng::Engine& e = engine();
  const VerseKey verse = state::marcarversiculo::verso;
  // Opened with no verse taken (the page given at start): nothing to keep.
  if (verse.row < 1) return leitura::goBack(e);
  e.find("Titulomarcador").get<eng::Text>().setText(verse_page::reference(verse));
  e.find("Textmarcadorverso").get<eng::Text>().setText(verse_page::firstWords(e, verse));
  const eng::Annotation* bookmark = bookmarkOf(e, verse);
  eng::InputField& field = e.find(kField).get<eng::InputField>();
  field.setText(bookmark ? bookmark->text : "");
  // Seeded with the text read back from the field, so the label already stored does not count as
  // new typing.
  typing_ = verse_page::Typing(field.text());
  e.find(kDone).get<eng::Button>().addListener([this] { leave(); });
  e.find(kRemove).get<eng::Button>().addListener([this] { remove(); });
}

void marcarversiculo::keep() {
  eng::Engine& e = engine();
  if (state::marcarversiculo::verso.row < 1) return;
  const VerseKey verse = state::marcarversiculo::verso;
  const std::string& label = e.find(kField).get<eng::InputField>().text();
  // A bookmark removed elsewhere meanwhile is not made again by its label.
  if (bookmarkOf(e, verse)) e.service<Annotations>().setBookmark(verse_page::refOf(verse), label);
  typing_.kept(label);
}

void marcarversiculo::leave() {
  keep();
  leitura::goBack(engine());
}

// Does not go through keep(): words typed since the last save go with the bookmark.
void marcarversiculo::remove() {
  eng::Engine& e = engine();
  e.service<Annotations>().removeBookmark(verse_page::refOf(state::marcarversiculo::verso));
  leitura::goBack(e);
}

void marcarversiculo::update() {
  eng::Engine& e = engine();
  // Ends the tick before the rest check, as leave() already keeps the label.
  if (e.input().backPressed()) return leave();
  if (typing_.due(e.find(kField).get<eng::InputField>().text(), e.deltaTime())) keep();
  const theme::Theme& shown = theme::shown();
  e.find("Canvasmarcador").get<eng::Image>().setColor(shown.homeBackground);
  e.find("Titulomarcador").get<eng::Text>().setColor(shown.titleInk);
  e.find("Textmarcadorverso").get<eng::Text>().setColor(shown.titleInk);
  e.find(kField).get<eng::Image>().setColor(shown.surface);
  e.find("Textinputmarcador").get<eng::Text>().setColor(shown.ink);
  e.find("Placeholdermarcador").get<eng::Text>().setColor(shown.faintInk);
  for (const char* b : {kDone, kRemove}) {
    e.find(b).get<eng::Image>().setColor(shown.accent);
    // A caption object is named after its button, as in "TextButtonRemovermarcador".
    e.find(std::string("Text") + b).get<eng::Text>().setColor(shown.ink);
  }
}

}  // namespace app
