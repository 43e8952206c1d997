#pragma once
// The creation-time rule that keeps exactly one surviving object of a
// script class: the object survives page loads, and a later duplicate
// destroys itself before its page start.
#include "engine/core/script.h"

namespace app {

void keepSingleSurvivor(eng::Script& script);

}  // namespace app
