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
    return;
  }
  eng::Engine& e = engine();
  const Annotations& notes = e.service<Annotations>();
  const theme::Theme* shown = &theme::shown();
  if (!rebuilt_ && version_ == notes.version() && theme_ == shown) return;
  const int32_t chapter = state::pagina2::atualcap + 1;
  const bool night = state::ligado::acion;
  for (int32_t i = 1; i < state::pagina2::valores; ++i) {
    eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) continue;
    auto& label = row->get<eng::Text>();
    const eng::Annotation* h = notes.find({{Annotations::kBook, chapter, i}, eng::AnnotationKind::Highlight});
    const std::optional<size_t> colour = h ? highlightIndex(h->colour) : std::nullopt;
    if (!colour) {
      label.setMarks({});
      continue;
    }
    label.setMarkColor(highlightTint(*colour, night));
    label.setMarks({{0, static_cast<uint32_t>(label.text().size())}});
  }
  rebuilt_ = false;
  version_ = notes.version();
  theme_ = shown;
}

}  // namespace app
