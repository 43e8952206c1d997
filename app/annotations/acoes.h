#pragma once
// The selection's action bar on the reader page ("Panelacoes"): one button
// per row of the action table, laid out side by side, shown while the
// sharing mode is on with at least one verse selected.
#include "engine/core/script.h"

namespace app {

struct SelectionAction;

class acoes : public eng::Script {
 public:
  static constexpr const char* kBar = "Panelacoes";
  static constexpr float kShownX = 0;
  static constexpr float kHiddenX = 4000;

  void start() override;
  void update() override;
  // Takes the selection, ends it as a send does, then runs the action.
  static void act(eng::Engine& e, const SelectionAction& action);
};

}  // namespace app
