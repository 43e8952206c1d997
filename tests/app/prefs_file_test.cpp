// Where the app keeps its preferences file when no path is given.
#include "app/prefs_file.h"

#include <gtest/gtest.h>

#include "tests/support/env_override.h"

namespace {

using testsupport::EnvOverride;

// Sets both variables for each case and compares the resulting path: an absolute XDG_DATA_HOME
// wins, a relative, empty or unset one gives way to HOME, and with HOME unset or empty too a bare
// file name remains.
TEST(PrefsDefaultPath, FollowsXdgDataHomeThenHome) {
  struct Case {
    // Null stands for an unset variable, a separate case from an empty string.
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg/josue/prefs.json"},
      {"relative/xdg", "/home/u", "/home/u/.local/share/josue/prefs.json"},
      {"", "/home/u", "/home/u/.local/share/josue/prefs.json"},
      {nullptr, "/home/u", "/home/u/.local/share/josue/prefs.json"},
      {nullptr, nullptr, "josue-prefs.json"},
      {nullptr, "", "josue-prefs.json"},
  };
  for (const Case& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(app::defaultPrefsPath(), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
