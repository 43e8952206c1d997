#pragma once
#include "engine/core/script.h"

namespace app {

// Registers every script class of the app under the name page designs use.
void registerScripts(eng::ScriptRegistry& registry);

}  // namespace app
