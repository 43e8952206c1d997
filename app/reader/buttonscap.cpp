#include "app/reader/buttonscap.h"

#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void buttonscap::start() {
  engine().find("Buttonleft").get<eng::Button>().addListener([] { Clickl(); });
  engine().find("Buttonright").get<eng::Button>().addListener([] { Clickr(); });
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
