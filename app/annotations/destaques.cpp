/*
 * Repaints the verse rows' highlights only when something they depend on differs from the last
 * pass. While fram is not 4 it just notes that a rebuild is due, so the first update back at 4
 * marks the rows whatever else changed.
 */
#include "app/annotations/destaques.h"

#include "app/annotations/annotations.h"
#include "app/reader/row_marks.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

void destaques::update() {
  if (state::pagina2::fram != 4) {
    rebuilt_ = true;
    return;
  }
  const Annotations& notes = engine().service<Annotations>();
  const theme::Theme* shown = &theme::shown();
  // Outside sharing the count is taken as 0, so leaving it with verses picked also triggers a
  // repaint.
  const int32_t picked = state::share2::compartilhamento ? state::pagina2::contar : 0;
  if (rebuilt_ || version_ != notes.version() || theme_ != shown || picked_ != picked) {
    markAll();
    version_ = notes.version();
    theme_ = shown;
    picked_ = picked;
    rebuilt_ = false;
    return;
  }
}

void destaques::markAll() {
  eng::Engine& e = engine();
  const bool night = state::ligado::acion;
  // Rows are numbered from 1, so valores is one past the last: 19 covers rows 1 to 18.
  for (int32_t i = 1; i < state::pagina2::valores; ++i) {
    eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) continue;
    // The verse read aloud keeps the reading's look; it gets its highlight
    // back from the reading when it is unlit.
    const eng::Image* backdrop = row->tryGet<eng::Image>();
    if (backdrop && backdrop->enabled()) continue;
    row_marks::paint(*row, std::nullopt, row_marks::highlightOf(e, i, night), night);
  }
}

}  // namespace app
