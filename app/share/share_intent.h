#pragma once
// The share-intent sequence: the nine bridge calls that open the phone's
// share sheet with a plain text (empty subject, type "text/plain", chooser
// title "Share"). Any failed call throws eng::java::JavaException and the
// calling step ends there; the app learns nothing about what is then picked.
#include <string>

#include "engine/platform/java_bridge.h"

namespace eng {
class Engine;
}

namespace app {

void runShareIntent(eng::java::Bridge& bridge, const std::string& text);

// Through the emulated bridge over the engine's share sheet.
void runShareIntent(eng::Engine& engine, const std::string& text);

}  // namespace app
