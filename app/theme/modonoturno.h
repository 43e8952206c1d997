#pragma once
// The side menu of the home page. The menu's position is the value of the
// scrollbar under this script's object: 1 closed, 0 open. "ButtonMenu" shows
// the backdrop and slides the menu open; once it has opened, a release of
// the pointer slides it shut (value 0.35 or more) or back open (below).
//
// The timing relies on the engine's frame order: a click runs before the
// ticks of its frame, and a tap's press falls in an earlier frame than its
// release, so the press resets the release decision before Clickm runs.
#include <cstdint>
#include <string>

#include "engine/core/script.h"

namespace app {

class modonoturno : public eng::Script {
 public:
  static constexpr float kHandleSize = 0.5295897f;
  static constexpr float kCloseFrom = 0.35f;  // release value from which the menu closes
  static constexpr float kSpeed = 3.0f;       // position units per second

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;
  void Clickm();

  eng::Handle<eng::Scrollbar> bar;  // the menu's position; lives on this page like the script
  float tempo = 0;                  // the position the running animation writes
  int32_t clic = 0;                 // release decision: 0 none, 1 closing, 2 returning open
  int32_t clico = 0;                // opening: 0 not yet opened, 3 opening, 4 open
  eng::Handle<eng::Image> img;      // the backdrop
  std::string r;                    // a button named by the design; nothing reads it
};

}  // namespace app
