/*
 * Picks the preferences path from the environment at each call; an unset, empty or relative
 * variable falls through to the next choice.
 */
#include "app/prefs_file.h"

#include <cstdlib>

namespace app {

std::string defaultPrefsPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/josue/prefs.json";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/josue/prefs.json";
  return "josue-prefs.json";
}

}  // namespace app
