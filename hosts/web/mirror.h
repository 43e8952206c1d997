#pragma once
// What a screen reader is told about the screen: the texts and buttons the
// canvas shows, in reading (hierarchy) order, as JSON for the page's
// accessible mirror.
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace web {

// The Portuguese name a screen reader speaks for a button; empty when the
// button has none of its own (its visible label is used instead).
std::string_view buttonName(std::string_view objectName);

// {"page": name, "items": [{"kind": "text"|"button"|"field", "name": object,
// "label": spoken text, "rect": [x, y, w, h] in canvas units, y down}]}.
std::string describeScreen(const eng::Engine& engine);

}  // namespace web
