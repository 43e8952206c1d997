/*
 * Runs the page where the note of one verse is written. Both the selection action and a row's note
 * mark enter through open(), which stores the verse and the return page in shared state before the
 * page loads; start() then fills the field from the annotation store. update() saves through
 * keep() after typing has rested, and leave() saves once more before going back.
 */
#include "app/annotations/nota.h"

#include "app/annotations/annotations.h"
#include "app/comfort/leitura.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

void nota::annotate(eng::Engine& e, const Picked& picked) {
  if (!picked.verses.empty()) open(e, picked.verses.front());
}

void nota::open(eng::Engine& e, const VerseKey& verse) {
  state::nota::verso = verse;
  // Back to the page it was opened from, as the pages "Leitura" and
  // "Capítulos" go back.
  state::leitura::voltar = e.currentPage();
  e.loadPage(kPage);
}

void nota::start() {
  eng::Engine& e = engine();
  const VerseKey verse = state::nota::verso;
  // Opened with no verse taken (the page given at start): nothing to keep.
  if (verse.row < 1) return leitura::goBack(e);
  e.find("Titulonota").get<eng::Text>().setText(verse_page::reference(verse));
  e.find("Textnotaverso").get<eng::Text>().setText(verse_page::firstWords(e, verse));
  const eng::Annotation* note = e.service<Annotations>().find({verse_page::refOf(verse), eng::AnnotationKind::Note});
  eng::InputField& field = e.find(kField).get<eng::InputField>();
  field.setText(note ? note->text : "");
  // Taken after setText, so the baseline is what the field holds and the stored note does not
  // count as fresh typing.
  typing_ = verse_page::Typing(field.text());
  // Opened to write: the field has the focus (the phone's keyboard opens).
  e.inputRouter().setFocus(&field);
  e.find(kDone).get<eng::Button>().addListener([this] { leave(); });
}

void nota::keep() {
  eng::Engine& e = engine();
  // Covers the back key too: without a verse, leave() still goes back but stores nothing.
  if (state::nota::verso.row < 1) return;
  const std::string& text = e.find(kField).get<eng::InputField>().text();
  // No lookup first: the same call serves a verse that had no note and one whose note changes.
  e.service<Annotations>().setNote(verse_page::refOf(state::nota::verso), text);
  typing_.kept(text);
}

void nota::leave() {
  keep();
  leitura::goBack(engine());
}

void nota::update() {
  eng::Engine& e = engine();
  if (e.input().backPressed()) return leave();
  if (typing_.due(e.find(kField).get<eng::InputField>().text(), e.deltaTime())) keep();
  const theme::Theme& shown = theme::shown();
  e.find("Canvasnota").get<eng::Image>().setColor(shown.homeBackground);
  e.find("Titulonota").get<eng::Text>().setColor(shown.titleInk);
  e.find("Textnotaverso").get<eng::Text>().setColor(shown.titleInk);
  e.find(kField).get<eng::Image>().setColor(shown.surface);
  e.find("Textinputnota").get<eng::Text>().setColor(shown.ink);
  e.find("Placeholdernota").get<eng::Text>().setColor(shown.faintInk);
  e.find(kDone).get<eng::Image>().setColor(shown.accent);
  e.find("TextButtonConcluidonota").get<eng::Text>().setColor(shown.ink);
}

}  // namespace app
