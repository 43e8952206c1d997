#pragma once

#include <functional>
#include <optional>
#include <string>

namespace content {

// Reads one environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Where the content directory is. An explicit choice wins as given, even if
// it does not exist, so a mistyped path is reported instead of silently
// replaced: first the command-line option, then $JOSUE_CONTENT. Otherwise the
// first existing of $XDG_DATA_HOME/josue/content (or
// ~/.local/share/josue/content when XDG_DATA_HOME is unset or not absolute)
// and /usr/share/josue/content; when neither exists, the per-user one, so
// the error that follows names the preferred place.
std::string resolveContentDir(std::optional<std::string> cliOption);
std::string resolveContentDir(std::optional<std::string> cliOption, const EnvLookup& env);

}  // namespace content
