#pragma once
// "Marcar versículo" on the selection: a bookmark on the first verse taken,
// made at once, and the page "marcador" to give it a label (optional, one
// line, kept as it is typed, as a note is) or to remove it ("Remover
// marcador"). "Concluído", Enter in the field and the back key return to
// the page it was opened from. These bookmarks live beside the one of
// "Continuar leitura", which they never touch.
#include "app/annotations/selection_actions.h"
#include "app/annotations/verse_page.h"
#include "engine/core/script.h"

namespace app {

class marcarversiculo : public eng::Script {
 public:
  static constexpr const char* kPage = "marcador";
  static constexpr const char* kField = "InputFieldmarcador";
  static constexpr const char* kDone = "ButtonConcluidomarcador";
  static constexpr const char* kRemove = "ButtonRemovermarcador";

  void start() override;
  void update() override;

  // The selection action.
  static void mark(eng::Engine& e, const Picked& picked);

 private:
  void keep();
  void leave();
  void remove();
  verse_page::Typing typing_;
};

}  // namespace app
