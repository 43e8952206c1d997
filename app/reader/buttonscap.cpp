#include "app/reader/buttonscap.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void buttonscap::start() {
  eng::Engine& e = engine();
  eng::Object& left = e.find("Buttonleft");
  eng::Object& right = e.find("Buttonright");
  left.get<eng::Button>().addListener([] { Clickl(); });
  right.get<eng::Button>().addListener([] { Clickr(); });
  // A swipe across the text presses these very buttons, so it steps (and
  // wraps, and may bring the interstitial) exactly as they do.
  auto& text = e.find("PanelScroolView").get<eng::ScrollView>();
  text.swipePrevious = &left;
  text.swipeNext = &right;
}

void buttonscap::Clickl() {
  int32_t& c = state::buttonscap::capitulo;
  if (c == 0) {
    c = state::buttonscap::maxcapitulo;
    state::pagina2::fram = 0;
  }
  if (c > 0) {
    c -= 1;
    state::pagina2::fram = 0;
  }
}

void buttonscap::Clickr() {
  int32_t& c = state::buttonscap::capitulo;
  const int32_t last = state::buttonscap::maxcapitulo - 1;
  if (c == last) {
    c = -1;
    state::pagina2::fram = 0;
  }
  if (c < last) {
    c += 1;
    state::pagina2::fram = 0;
  }
}

}  // namespace app
