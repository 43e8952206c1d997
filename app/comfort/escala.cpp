/*
 * Watches the system's text scale while the reader is at rest and, when it changes, keeps the
 * verse at the top and zeroes the shared stage counter to build the rows again.
 */
#include "app/comfort/escala.h"

#include <algorithm>
#include <cmath>

#include "app/comfort/lugar.h"
#include "app/comfort/tamanho.h"
#include "app/state/state.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;  // the reader's stage counter at rest
}  // namespace

int32_t escala::shownSize(const eng::Engine& e, int32_t size) {
  const float scale = e.textScale();
  if (scale == 1 || !std::isfinite(scale) || !(scale > 0)) return size;
  return static_cast<int32_t>(std::lround(tamanho::zoomed(static_cast<float>(size), scale)));
}

void escala::update() {
  eng::Engine& e = engine();
  const float scale = e.textScale();
  // The first scale seen at rest is only recorded; a change during a build is noticed once the
  // counter is back at 4.
  if (builtFor_ == 0 || state::pagina2::fram != kBuilt) {
    if (state::pagina2::fram == kBuilt) builtFor_ = scale;
    return;
  }
  if (scale == builtFor_) return;
  builtFor_ = scale;
  if (const auto place = lugar::placeNow(e)) state::leitura::manter = *place;
  state::pagina2::fram = 0;
}

}  // namespace app
