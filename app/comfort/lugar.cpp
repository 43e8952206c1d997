#include "app/comfort/lugar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/comfort/comfort_settings.h"
#include "app/reader/verse_row.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;  // the reader's stage counter at rest

bool samePlace(const state::leitura::Lugar& a, const state::leitura::Lugar& b) {
  return a.verse == b.verse && std::fabs(a.fraction - b.fraction) < 1e-3f;
}
}  // namespace

std::optional<state::leitura::Lugar> lugar::placeNow(eng::Engine& e) { return placeNow(e, state::pagina2::valores); }

void lugar::showPlace(eng::Engine& e, const state::leitura::Lugar& place) {
  showPlace(e, place, state::pagina2::valores);
}

std::optional<state::leitura::Lugar> lugar::placeNow(eng::Engine& e, int32_t rows) {
  eng::Object* view = e.tryFind("PanelScroolView");
  if (!view) return std::nullopt;
  const eng::ScrollView& sv = view->get<eng::ScrollView>();
  const float top = (sv.viewport ? *sv.viewport : *view).worldRect().y1;
  for (int32_t i = 0; i < rows; ++i) {
    const eng::Object* row = e.tryFind(verse_row::name(i));
    if (!row) return std::nullopt;
    const eng::WorldRect r = row->worldRect();
    if (r.y0 >= top - 0.5f) continue;  // wholly above the top
    const float h = r.y1 - r.y0;
    const float into = h > 0 ? std::clamp((r.y1 - top) / h, 0.0f, 1.0f) : 0.0f;
    return state::leitura::Lugar{i, into};
  }
  return std::nullopt;
}

void lugar::showPlace(eng::Engine& e, const state::leitura::Lugar& place, int32_t rows) {
  if (place.verse < 0 || place.verse >= rows) return;
  eng::Object& view = e.find("PanelScroolView");
  const eng::ScrollView& sv = view.get<eng::ScrollView>();
  const eng::WorldRect vr = (sv.viewport ? *sv.viewport : view).worldRect();
  const eng::WorldRect cr = e.find("Panel2").worldRect();
  const eng::WorldRect rr = e.find(verse_row::name(place.verse)).worldRect();
  const float overflow = (cr.y1 - cr.y0) - (vr.y1 - vr.y0);
  if (overflow <= 0) return;
  const float below = (cr.y1 - rr.y1) + place.fraction * (rr.y1 - rr.y0);
  view.getInChildren<eng::Scrollbar>().setValue(std::clamp(1 - below / overflow, 0.0f, 1.0f));
}

void lugar::keep(const state::leitura::Lugar& place) {
  auto& places = state::leitura::lugares;
  const bool atTop = place.verse == 0 && place.fraction <= 0;
  const auto it = places.find(chapter_);
  if (atTop ? it == places.end() : (it != places.end() && samePlace(it->second, place))) return;
  if (atTop)
    places.erase(it);
  else
    places[chapter_] = place;
  unsaved_ = true;
  sinceChange_ = 0;
}

void lugar::update() {
  eng::Engine& e = engine();
  if (state::pagina2::fram != kBuilt) {
    // A build under way: the chapter left is written now; note whether
    // this build brings a position of its own.
    if (unsaved_) comfort::savePlaces(e);
    unsaved_ = false;
    built_ = false;
    ownPosition_ = state::Scriptbutton::versi != 0 || state::buscar::versiculo > 0;
    return;
  }
  if (!built_) {
    built_ = true;
    // The same chapter built again (the panel's jump to the chapter shown)
    // was not left: it shows its top, as it always has.
    const bool reopened = state::pagina2::atualcap != chapter_;
    chapter_ = state::pagina2::atualcap;
    const auto it = state::leitura::lugares.find(chapter_);
    if (state::leitura::manter) {
      showPlace(e, *state::leitura::manter);
      state::leitura::manter.reset();
    } else if (reopened && !ownPosition_ && it != state::leitura::lugares.end()) {
      showPlace(e, it->second);
    }
    return;
  }
  // The layout pass has placed the rows since: the top is what is shown.
  if (const auto place = placeNow(e)) keep(*place);
  if (!unsaved_) return;
  sinceChange_ += e.deltaTime();
  if (sinceChange_ >= kSaveAfter || e.input().backPressed()) {
    comfort::savePlaces(e);
    unsaved_ = false;
  }
}

}  // namespace app
