#pragma once
// The host session's own environment variables (the simulated ads), read
// here once so that every host honours them the same way. Other variables are
// read where they are used: the app's settings and profile folder by the app
// (app/settings.cpp, app/prefs_file.cpp, app/app.cpp), the content folder by
// content/location.cpp, the window system by the desktop window, the voice's
// data folder by the eSpeak NG voice, the diagnostics file by the desktop.
#include <functional>
#include <optional>
#include <string>

#include "hosts/sim/ad_service.h"

namespace host {

// A variable's value, or null when it is not set. Hosts pass std::getenv;
// a host without an environment (the web) passes its own lookup.
using Environment = std::function<const char*(const char* name)>;

struct SessionSettings {
  sim::SimulatedAdConfig ads;

  // JOSUE_ADS_DELAY: seconds a simulated load takes, 0 to 3600 (default 2).
  // JOSUE_ADS_FAIL: "banner", "interstitial" or "all": those loads fail.
  // Unset or empty variables keep the defaults. A bad value is an error
  // message naming the variable; the host refuses to start with it.
  static std::optional<std::string> read(const Environment& env, SessionSettings& out);
};

}  // namespace host
