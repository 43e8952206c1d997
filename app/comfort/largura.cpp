#include "app/comfort/largura.h"

#include "app/comfort/lugar.h"
#include "app/comfort/wide.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;  // the reader's stage counter at rest
constexpr float kDanielText = 736;

void setWidth(eng::Object* o, float w) {
  if (!o) return;
  const eng::Vec2 s = o->size();
  if (s.x != w) o->setSize({w, s.y});
}
}  // namespace

void largura::update() {
  eng::Engine& e = engine();
  const float panel = comfort::panelWidth(e);
  setWidth(e.tryFind("PanelScroolView"), panel);
  setWidth(e.tryFind("fundo botoes"), panel);
  setWidth(e.tryFind("PanelScroolViewFake"), panel);
  setWidth(e.tryFind("Colunaleitura"), panel);
  if (eng::Object* text = e.tryFind("Textodaniel"))
    setWidth(text, comfort::rowWidth(e, kDanielText, text->get<eng::Text>().fontSize()));
  // The reader's rows are measured when they are built: a new width builds
  // them again, the verse at the top staying at the top.
  if (e.currentPage() != "pagina1") return;
  const float width = e.canvasSize().x;
  if (builtFor_ == 0 || state::pagina2::fram != kBuilt) {
    if (state::pagina2::fram == kBuilt) builtFor_ = width;
    return;
  }
  if (width == builtFor_) return;
  builtFor_ = width;
  if (const auto place = lugar::placeNow(e)) state::leitura::manter = *place;
  state::pagina2::fram = 0;
}

}  // namespace app
