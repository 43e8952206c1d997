/*
 * Builds a text line under a card, pinned to the card's top centre, and returns the text for
 * further styling.
 */
#include "app/shell/card_label.h"

#include <utility>

namespace app {

eng::Text& addCardLabel(eng::Engine& e, eng::Object& card, const std::string& name, const CardLabel& at,
                        std::string text) {
  eng::Object& o = e.create(name);
  o.setParent(&card, false);
  o.setAnchors({0.5f, 1}, {0.5f, 1});
  o.setPivot({0.5f, 1});
  o.setSize({at.width, at.height});
  // Up is positive here, so a top of 12 gives y = -12.
  o.setAnchoredPosition({at.left, -at.top, 0});
  eng::Text& t = o.add<eng::Text>();
  t.setFont(at.font);
  t.setFontSize(at.size);
  t.setText(std::move(text));
  t.setRaycastTarget(false);
  return t;
}

}  // namespace app
