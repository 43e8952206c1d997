#include "app/search/irversiculo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/reader/row_marks.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;  // the reader's stage counter at rest
}

float irversiculo::valueFor(const eng::Object& view, const eng::Object& content, const eng::Object& row) {
  const eng::ScrollView& sv = view.get<eng::ScrollView>();
  const eng::WorldRect vr = (sv.viewport ? *sv.viewport : view).worldRect();
  const eng::WorldRect cr = content.worldRect();
  const float overflow = (cr.y1 - cr.y0) - (vr.y1 - vr.y0);
  if (overflow <= 0) return 1;
  // Whole on the first screen: the chapter stays at its top, title and all.
  if (cr.y1 - row.worldRect().y0 <= vr.y1 - vr.y0) return 1;
  return std::clamp(1 - (cr.y1 - row.worldRect().y1) / overflow, 0.0f, 1.0f);
}

void irversiculo::markFound(eng::Object& row, int32_t verse) {
  eng::Text* label = row.tryGet<eng::Text>();
  if (label == nullptr) return;
  // A highlighted verse keeps its highlight over its whole text.
  if (row_marks::highlightOf(engine(), verse, state::ligado::acion)) return;
  // The row holds the verse's number before its text.
  const size_t at = state::buscar::texto.empty() ? std::string::npos : label->text().find(state::buscar::texto);
  if (at == std::string::npos) return;
  std::vector<eng::TextRange> marks;
  for (const auto& [begin, end] : state::buscar::marcas)
    marks.push_back({static_cast<uint32_t>(at + begin), static_cast<uint32_t>(at + end)});
  label->setMarks(std::move(marks));
  marked_ = label;
  markedVerse_ = verse;
  unmarkAt_ = engine().time() + kMarkSeconds;
}

void irversiculo::update() {
  if (eng::Text* label = marked_.get(); label != nullptr && engine().time() >= unmarkAt_) {
    // The row's own look comes back with the marks gone, in this frame.
    const eng::Image* lit = label->object().tryGet<eng::Image>();
    if (!lit || !lit->enabled())
      row_marks::paint(label->object(), std::nullopt,
                       row_marks::highlightOf(engine(), markedVerse_, state::ligado::acion), state::ligado::acion);
    marked_.reset();
  }
  int32_t& alvo = state::buscar::versiculo;
  if (alvo <= 0 || state::pagina2::fram != kBuilt) return;
  const int32_t verse = alvo;
  alvo = 0;  // once, whatever follows
  if (verse >= state::pagina2::valores) return;
  eng::Engine& e = engine();
  eng::Object& view = e.find("PanelScroolView");
  eng::Object& row = e.find("Textcomp" + std::to_string(verse));
  view.getInChildren<eng::Scrollbar>().setValue(valueFor(view, e.find("Panel2"), row));
  markFound(row, verse);
}

}  // namespace app
