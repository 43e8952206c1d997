/*
 * Start zeroes the hand-over values and sets the chapter count that buttons::Button1 checks typed
 * numbers against.
 */
#include "app/shell/Scriptbutton.h"

#include "app/shell/single_survivor.h"
#include "app/state/state.h"

namespace app {

void Scriptbutton::awake() { keepSingleSurvivor(*this); }

void Scriptbutton::start() {
  state::Scriptbutton::versi = 0;
  state::Scriptbutton::buttoncapi2 = 0;
  state::buttonscap::maxcapitulo = kChapterCount;
}

}  // namespace app
