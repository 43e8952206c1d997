#include "app/annotations/historico.h"

#include <cmath>

#include "app/annotations/annotations.h"
#include "app/comfort/lugar.h"
#include "app/translation/translations.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;        // the reader's stage counter at rest
constexpr int32_t kReaderSize = 40;  // the reader's size before any was chosen
}  // namespace

float historico::positionOf(const state::leitura::Lugar& place) {
  return static_cast<float>(place.verse) + std::fmin(place.fraction, 0.999f);
}

state::leitura::Lugar historico::placeOf(float position) {
  if (!std::isfinite(position) || position < 0) return {};
  const float verse = std::floor(position);
  return {static_cast<int32_t>(verse), position - verse};
}

void historico::reopen(eng::Engine& e, const eng::HistoryEntry& entry) {
  Translations& t = e.service<Translations>();
  if (entry.translation != t.current().version && t.has(entry.translation))
    if (auto problem = t.switchTo(entry.translation)) e.diagnostics().write(*problem);
  state::Scriptbutton::versi = 2;  // keep the size the reader had; the place is set here
  if (state::pagina2::fonte <= 0) state::pagina2::fonte = kReaderSize;
  state::Scriptbutton::buttoncapi2 = entry.chapter - 1;
  state::leitura::manter = placeOf(entry.position);
  e.loadPage("pagina1");
}

void historico::record() {
  engine().service<Annotations>().visit(entry_);
  unsaved_ = false;
}

void historico::update() {
  eng::Engine& e = engine();
  if (state::pagina2::fram != kBuilt) {
    // A build under way: the chapter left keeps the place it was left at.
    if (shown_ && unsaved_) record();
    shown_ = false;
    return;
  }
  const std::string& translation = e.service<Translations>().current().version;
  const auto place = lugar::placeNow(e);
  if (!shown_) {
    // The first frame at rest can still move to a kept place: wait for the
    // layout pass to have placed the rows.
    if (!place) return;
    shown_ = true;
    const int32_t chapter = state::pagina2::atualcap + 1;
    if (chapter != entry_.chapter || translation != entry_.translation) {
      entry_ = {Annotations::kBook, chapter, translation, 0, positionOf(*place)};
      entry_.opened = e.service<Annotations>().now();
      record();
      return;
    }
  }
  if (!place) return;
  const float at = positionOf(*place);
  if (std::fabs(at - entry_.position) >= 1e-3f) {
    entry_.position = at;
    unsaved_ = true;
    sinceMove_ = 0;
  }
  if (!unsaved_) return;
  sinceMove_ += e.deltaTime();
  if (sinceMove_ >= kRecordAfter || e.input().backPressed()) record();
}

}  // namespace app
