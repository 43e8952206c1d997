#pragma once
// The desktop host: the app in a phone-shaped SDL2 window.
#include <string>

#include "app/app.h"

namespace desktop {

struct DesktopOptions {
  // Content, version, preferences and pages. The share sheet, the URL
  // opener and the advertising service are the desktop's own and are set by
  // runDesktop (whatever these hold is ignored).
  app::AppOptions app;
  std::string startPage = app::App::kFirstPage;
  int windowWidth = 450;  // logical size of the window at start (800 x 1280 canvas: 0.5625 scale)
  int windowHeight = 720;
  std::string program = "josue";  // how this binary was started, for messages
};

// Exit codes of runDesktop.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartup = 1;    // the app cannot start (message on stderr)
inline constexpr int kExitNoDisplay = 3;  // no display to open a window on
inline constexpr int kExitFault = 4;      // a frame failed; the app ended (message on stderr)

// Runs until the window closes or the app quits. Prints why on stderr when
// it cannot start.
int runDesktop(const DesktopOptions& options);

}  // namespace desktop
