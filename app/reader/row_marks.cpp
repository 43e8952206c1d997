/*
 * Finds a verse's highlight tint in the stored annotations and applies a row's look to its
 * components. paint() does not look the highlight up itself, so a caller passes highlightOf()'s
 * result along with the lit look, which wins when both are given.
 */
#include "app/reader/row_marks.h"

#include <vector>

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/listen/look.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"

namespace app::row_marks {

// The row index serves as the verse number, and the 0-based chapter is raised by one: index 4 is
// looked up as chapter 5. No annotation, or a colour without an index, gives no tint.
std::optional<eng::Color> highlightOf(const eng::Engine& e, int32_t row, bool night) {
  const Annotations& notes = e.service<Annotations>();
  const int32_t chapter = state::pagina2::atualcap + 1;
  const eng::Annotation* h = notes.find({{Annotations::kBook, chapter, row}, eng::AnnotationKind::Highlight});
  const std::optional<size_t> colour = h ? highlightIndex(h->colour) : std::nullopt;
  if (!colour) return std::nullopt;
  return highlightTint(*colour, night);
}

void paint(eng::Object& row, const std::optional<Lit>& lit, const std::optional<eng::Color>& highlight, bool night) {
  if (eng::Image* backdrop = row.tryGet<eng::Image>()) {
    if (lit) backdrop->setColor(listen::litTint(night));
    // Switched off for an unlit row, so a verse the reading has left loses its backdrop.
    backdrop->setEnabled(lit.has_value());
  }
  eng::Text* t = row.tryGet<eng::Text>();
  if (!t) return;
  if (lit) {
    t->setMarkColor(listen::wordMark(night));
    t->setMarks(lit->word ? std::vector<eng::TextRange>{*lit->word} : std::vector<eng::TextRange>{});
  } else if (highlight && !(t->color() == verse_row::selected(night))) {
    // A verse picked for sharing stands on the page: the selection's red
    // does not read on the light tints.
    const eng::TextRange whole{0, static_cast<uint32_t>(t->text().size())};
    t->setMarkColor(*highlight);
    // Marks are set only when they differ from the one whole-text range, so repainting an
    // unchanged highlight leaves them alone.
    if (t->marks().size() != 1 || !(t->marks()[0] == whole)) t->setMarks({whole});
  } else {
    t->setMarks({});
  }
}

}  // namespace app::row_marks
