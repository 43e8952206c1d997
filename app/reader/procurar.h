#pragma once
// The reader page's chapter search panel: "Buttonprocurar" shows or hides
// the panel, "Buttonhino" chooses the target, and the next tick jumps.
#include <string>

#include "engine/core/script.h"

namespace app {

class procurar : public eng::Script {
 public:
  static constexpr float kHiddenX = 3000;  // the panel is hidden off screen

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;  // the go step, when requested

  void Clickpro();  // open or close the panel
  void Clickhin();  // choose the target and request the go step

  bool search = false;    // the panel is shown
  bool trava = false;     // armed: a typed number is accepted once
  std::string numer;      // the target chapter, 1-based, as decimal text
  bool hinoliga = false;  // the go step is due
};

}  // namespace app
