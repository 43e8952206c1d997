#include "app/annotations/destaques.h"

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/engine.h"

namespace app {

void destaques::update() {
  if (state::pagina2::fram != 4) {
    rebuilt_ = true;
    marked_.clear();
    return;
  }
  const Annotations& notes = engine().service<Annotations>();
  const theme::Theme* shown = &theme::shown();
  if (rebuilt_ || version_ != notes.version() || theme_ != shown) {
    markAll();
    version_ = notes.version();
    theme_ = shown;
    rebuilt_ = false;
    return;
  }
  // At rest: only a highlighted row another look took over and gave back
  // needs its mark again (no lookup by name, nothing allocated otherwise).
  for (const Marked& m : marked_) {
    eng::Text* t = m.text;
    const eng::Image* lit = m.backdrop;
    if (!t || (lit && lit->enabled())) continue;
    const auto& marks = t->marks();
    if (marks.size() == 1 && marks[0] == m.whole && t->markColor() == m.tint) continue;
    t->setMarkColor(m.tint);
    t->setMarks({m.whole});
  }
}

void destaques::markAll() {
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  const int32_t chapter = state::pagina2::atualcap + 1;
  const bool night = state::ligado::acion;
  marked_.clear();
  for (int32_t i = 1; i < state::pagina2::valores; ++i) {
    eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) continue;
    auto& label = row->get<eng::Text>();
    eng::Image* backdrop = row->tryGet<eng::Image>();
    const bool lit = backdrop && backdrop->enabled();
    const eng::Annotation* h = notes.find({{Annotations::kBook, chapter, i}, eng::AnnotationKind::Highlight});
    const std::optional<size_t> colour = h ? highlightIndex(h->colour) : std::nullopt;
    if (!colour) {
      if (!lit) label.setMarks({});
      continue;
    }
    Marked m{&label, backdrop, {0, static_cast<uint32_t>(label.text().size())}, highlightTint(*colour, night)};
    if (!lit) {
      label.setMarkColor(m.tint);
      label.setMarks({m.whole});
    }
    marked_.push_back(m);
  }
}

}  // namespace app
