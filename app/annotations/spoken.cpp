/*
 * Builds the suffix read after a verse row's text by taking the verse number from the row's object
 * name and asking the store for each kind of annotation in turn.
 */
#include "app/annotations/spoken.h"

#include "app/annotations/annotations.h"
#include "app/state/state.h"
#include "engine/core/engine.h"
#include "engine/text/number.h"

namespace app {

std::string spokenAnnotations(const eng::Engine& e, const eng::Object& o) {
  constexpr std::string_view kRow = "Textcomp";
  if (e.currentPage() != "pagina1" || o.name().rfind(kRow, 0) != 0) return "";
  // "Textcomp12" gives 12; a rest that is no number, or row 0, adds no words.
  const std::optional<int32_t> verse = eng::parseInt32(o.name().substr(kRow.size()));
  if (!verse || *verse < 1) return "";
  const Annotations& notes = e.service<Annotations>();
  const eng::VerseRef ref{Annotations::kBook, state::pagina2::atualcap + 1, *verse};
  std::string said;
  if (const eng::Annotation* h = notes.find({ref, eng::AnnotationKind::Highlight}))
    said += ", destacado em " + h->colour;
  if (notes.find({ref, eng::AnnotationKind::Note})) said += ", com nota";
  if (notes.find({ref, eng::AnnotationKind::Bookmark})) said += ", marcado";
  return said;
}

}  // namespace app
