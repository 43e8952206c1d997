/*
 * Builds a row of buttons inside the bar once, then moves the bar on or off screen each frame from
 * the sharing flag and the count of selected verses. Pressing a button runs act(), which copies
 * the chosen verses and their text out of the shared state, leaves sharing mode and hands the copy
 * to the action. The bar is hidden by its x alone.
 */
#include "app/annotations/acoes.h"

#include <algorithm>

#include "app/annotations/selection_actions.h"
#include "app/share/share2.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr float kGap = 16;
constexpr float kButtonHeight = 80;
constexpr int kCaptionSize = 26;
constexpr eng::Color kButtonColour{230, 230, 230, 255};
constexpr eng::Color kCaptionColour{20, 20, 20, 255};

bool wanted() { return state::share2::compartilhamento && state::pagina2::contar >= 1; }
}  // namespace

void acoes::start() {
  eng::Engine& e = engine();
  eng::Object& bar = e.find(kBar);
  const std::vector<SelectionAction>& actions = selectionActions();
  const float n = static_cast<float>(actions.size());
  // n buttons leave n + 1 gaps, one at each end: a bar 1000 wide with 4 actions gives (1000 - 80)
  // / 4 = 230 per button, the first centred at x = -369.
  const float width = (bar.size().x - kGap * (n + 1)) / n;
  float x = -bar.size().x / 2 + kGap + width / 2;
  for (const SelectionAction& action : actions) {
    eng::Object& button = e.create(action.object);
    button.setParent(&bar, false);
    button.setAnchoredPosition({x, 0, 0});
    button.setSize({width, kButtonHeight});
    auto& image = button.add<eng::Image>();
    image.setSprite("button");
    image.setColor(kButtonColour);
    button.add<eng::Button>().addListener([&e, &action] { act(e, action); });
    eng::Object& caption = e.create(std::string(action.object) + "Texto");
    caption.setParent(&button, false);
    caption.setSize({width - 8, kButtonHeight});
    auto& label = caption.add<eng::Text>();
    label.setText(action.caption);
    label.setFont("InterfaceNegrito");
    // Narrower buttons, smaller captions: a one-word caption stays on one line.
    label.setFontSize(std::min(kCaptionSize, static_cast<int>(width / 6)));
    label.setColor(kCaptionColour);
    label.setAlignment(eng::Align::MiddleCenter);
    label.setRaycastTarget(false);
    x += width + kGap;
  }
  update();
}

void acoes::update() {
  eng::Object& bar = engine().find(kBar);
  const eng::Vec3 at = bar.localPosition();
  bar.setLocalPosition({wanted() ? kShownX : kHiddenX, at.y, at.z});
}

void acoes::act(eng::Engine& e, const SelectionAction& action) {
  if (!wanted()) return;
  Picked picked;
  // Copied before sair() ends the selection. The min lets resize() trim the list but not grow it
  // with blank keys.
  std::vector<VerseKey> keys = state::pagina2::compartdict.keys();
  keys.resize(std::min(keys.size(), static_cast<size_t>(state::pagina2::contar)));
  picked.verses = std::move(keys);
  picked.text = share2::shareText();
  share2::sair(e);
  action.run(e, picked);
}

}  // namespace app
