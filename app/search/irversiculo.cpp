#include "app/search/irversiculo.h"

#include <algorithm>
#include <string>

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
  return std::clamp(1 - (cr.y1 - row.worldRect().y1) / overflow, 0.0f, 1.0f);
}

void irversiculo::update() {
  int32_t& alvo = state::buscar::versiculo;
  if (alvo <= 0 || state::pagina2::fram != kBuilt) return;
  const int32_t verse = alvo;
  alvo = 0;  // once, whatever follows
  if (verse >= state::pagina2::valores) return;
  eng::Engine& e = engine();
  eng::Object& view = e.find("PanelScroolView");
  const float v = valueFor(view, e.find("Panel2"), e.find("Textcomp" + std::to_string(verse)));
  view.getInChildren<eng::Scrollbar>().setValue(v);
}

}  // namespace app
