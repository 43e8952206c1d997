#pragma once
// The app's preferences file: the tag its store writes at the head of the
// file, and where the file lives when no path is given.
#include <string>

namespace app {

// Files written with this tag since the first release must keep loading.
inline constexpr const char* kPrefsFormat = "josue-prefs";

// $XDG_DATA_HOME/josue/prefs.json when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/josue/prefs.json; without an absolute HOME,
// "josue-prefs.json" in the working directory.
std::string defaultPrefsPath();

}  // namespace app
