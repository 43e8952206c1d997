#pragma once
// Paths as plain strings, with the POSIX calls the app needs of them: the
// web build then carries no std::filesystem. Paths are '/'-separated, as
// on every host the app runs on.
#include <string>
#include <string_view>
#include <vector>

namespace eng::paths {

// dir/name with one '/' between; name alone when dir is empty or name is
// absolute.
std::string join(std::string_view dir, std::string_view name);
inline bool isAbsolute(std::string_view p) { return !p.empty() && p.front() == '/'; }
// The folder part ("" for a bare name, "/" for a name at the root).
std::string parent(std::string_view p);
// The last part's extension (".json"; "" when it has none or only starts
// with a dot) and the part without it.
std::string_view extension(std::string_view name);
std::string_view stem(std::string_view name);

bool exists(const std::string& p);
bool isDirectory(const std::string& p);
// The names in a folder but "." and "..", in the order the system lists
// them; false with `error` set when it cannot be read.
bool list(const std::string& dir, std::vector<std::string>& names, std::string& error);

}  // namespace eng::paths
