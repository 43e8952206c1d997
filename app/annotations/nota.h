#pragma once
// "Anotar" on the selection: the page "nota", a note on the first verse
// taken. It shows the verse's reference and first words above a multi-line
// field holding the note; the note is kept as it is typed (once the typing
// has rested about a second, and when the page is left), and a note emptied
// is removed. "Concluído" and the back key return to the page it was opened
// from (the reader, at the place kept in its chapter). A tap on a verse
// row's note mark opens the page too.
#include "app/annotations/selection_actions.h"
#include "app/annotations/verse_page.h"
#include "engine/core/script.h"

namespace app {

class nota : public eng::Script {
 public:
  static constexpr const char* kPage = "nota";
  static constexpr const char* kField = "InputFieldnota";
  static constexpr const char* kDone = "ButtonConcluidonota";

  void start() override;
  void update() override;

  // The selection action: the note of the first verse taken.
  static void annotate(eng::Engine& e, const Picked& picked);
  // Opens the page on a verse's note from the page shown now.
  static void open(eng::Engine& e, const VerseKey& verse);

 private:
  void keep();
  void leave();
  verse_page::Typing typing_;
};

}  // namespace app
