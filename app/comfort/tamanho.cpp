#include "app/comfort/tamanho.h"

#include <algorithm>
#include <cmath>

#include "app/comfort/lugar.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr int32_t kBuilt = 4;  // the reader's stage counter at rest
}  // namespace

float tamanho::zoomed(float size, float factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return size;
  return std::clamp(size * factor, static_cast<float>(kSmallest), static_cast<float>(kLargest));
}

void tamanho::update() {
  eng::Engine& e = engine();
  int32_t& fonte = state::pagina2::fonte;
  // The cycle or the bookmark set a size: zooming goes on from there.
  if (fonte != applied_) {
    wanted_ = static_cast<float>(fonte);
    applied_ = fonte;
  }
  const eng::InputState& in = e.input();
  if (in.zoomReset()) {
    wanted_ = kUsual;
    asked_ = true;
  } else if (in.zoom() != 1) {
    wanted_ = zoomed(wanted_, in.zoom());
    asked_ = true;
  }
  // A build under way finishes first; the rows take the size asked for
  // meanwhile once it is done (a pinch builds them at most every few frames).
  if (!asked_ || state::pagina2::fram != kBuilt) return;
  asked_ = false;
  const auto size = static_cast<int32_t>(std::lround(wanted_));
  if (size == fonte) return;
  if (const auto place = lugar::placeNow(e)) state::leitura::manter = *place;
  fonte = size;
  applied_ = size;
  state::pagina2::fram = 0;
}

}  // namespace app
