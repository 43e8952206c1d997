/*
 * Supplies the table that pairs each selection button with its handler, and the copy handler
 * itself. The table is a function-local static, built at the first call, so callers can hold on to
 * the reference.
 */
#include "app/annotations/selection_actions.h"

#include "app/annotations/destacar.h"
#include "app/annotations/marcarversiculo.h"
#include "app/annotations/nota.h"
#include "app/compare/comparar.h"
#include "app/notices.h"
#include "engine/core/engine.h"

namespace app {

const std::vector<SelectionAction>& selectionActions() {
  // One row per action, in the order the bar shows them.
  static const std::vector<SelectionAction> kActions = {
      {"ButtonDestacar", "Destacar", destacar::open},
      {"ButtonAnotar", "Anotar", nota::annotate},
      {"ButtonCopiar", "Copiar", copyPicked},
      {"ButtonComparar", "Comparar", comparePicked},
      {"ButtonMarcarversiculo", "Marcar versículo", marcarversiculo::mark},
  };
  return kActions;
}

void copyPicked(eng::Engine& e, const Picked& picked) {
  if (picked.text.empty()) return;
  eng::Clipboard* clipboard = e.clipboard();
  // A host without a clipboard and a copy that fails end in the same notice.
  const bool copied = clipboard != nullptr && clipboard->copy(picked.text);
  e.service<Notices>()(copied ? kCopied : kNotCopied);
}

}  // namespace app
