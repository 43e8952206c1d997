#pragma once
// One line of text on a list's card (a search result, a comparison, an
// annotation): a child of the card, hung from its top edge, that lets taps
// through to the card under it.
#include <string>

#include "engine/core/engine.h"

namespace app {

struct CardLabel {
  std::string font;  // the font asset
  int size = 0;
  float width = 0;  // the line's box
  float height = 0;
  float top = 0;   // from the card's top edge down to the line's
  float left = 0;  // from the card's centre to the line's (0: centred)
};

eng::Text& addCardLabel(eng::Engine& e, eng::Object& card, const std::string& name, const CardLabel& at,
                        std::string text);

}  // namespace app
