#pragma once
// What the app asks of the host's screen: a wide canvas on the reading pages
// (app/comfort/wide.h), and the screen kept on while one is shown if the
// reader wants it so.
#include "app/comfort/wide.h"
#include "engine/core/engine.h"

namespace app::comfort {

bool keepsScreenOn(const eng::Engine& e);

}  // namespace app::comfort
