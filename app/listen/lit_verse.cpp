#include "app/listen/lit_verse.h"

#include <cmath>

#include "app/reader/row_marks.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"

namespace app::listen {

void LitVerse::unpaint(eng::Engine& e, int32_t row) {
  if (row < 0) return;
  eng::Object* o = e.tryFind(verse_row::name(row));
  if (!o) return;
  // Unlit, it wears its highlight again in this very frame.
  const bool night = state::ligado::acion;
  row_marks::paint(*o, std::nullopt, row_marks::highlightOf(e, row, night), night);
}

void LitVerse::clear(eng::Engine& e) {
  unpaint(e, row_);
  row_ = -1;
}

void LitVerse::show(eng::Engine& e, int32_t row, std::optional<eng::TextRange> word, bool night, bool built) {
  if (row != row_) unpaint(e, row_);
  row_ = row;
  eng::Object* o = row >= 0 ? e.tryFind(verse_row::name(row)) : nullptr;
  if (o) row_marks::paint(*o, row_marks::Lit{word}, std::nullopt, night);
  if (!built) {
    // A rebuild sets the scroll position itself: that is no move by the reader.
    known_ = false;
    return;
  }
  eng::Object* view = e.tryFind("PanelScroolView");
  eng::Scrollbar* bar = view ? view->tryGetInChildren<eng::Scrollbar>() : nullptr;
  if (!bar) return;
  if (known_ && std::fabs(bar->value() - last_) > 1e-6f) following_ = false;
  if (following_ && o) keepInView(e, *o);
  last_ = bar->value();
  known_ = true;
}

void LitVerse::keepInView(eng::Engine& e, eng::Object& row) {
  eng::Object& view = e.find("PanelScroolView");
  eng::ScrollView* sv = view.tryGet<eng::ScrollView>();
  if (!sv) return;
  const eng::WorldRect vp = (sv->viewport ? *sv->viewport : view).worldRect();
  const eng::WorldRect r = row.worldRect();
  const bool inView = r.y1 <= vp.y1 && r.y0 >= vp.y0;
  if (inView) return;
  // Brings the verse's top near the top of the view, easing there over a few
  // frames as the reader's own scrolling moves the text.
  const float toGo = (vp.y1 - kMargin) - r.y1;
  const float dt = e.deltaTime();
  const float share = dt > 0 && !e.reducedMotion() ? 1.0f - std::exp(-dt / kEase) : 1.0f;
  const float step = std::fabs(toGo) < 1.0f ? toGo : toGo * share;
  e.inputRouter().scrollBy(*sv, step);
}

}  // namespace app::listen
