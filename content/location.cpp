/*
 * Picks the content directory from an explicit choice, the environment or the standard places, in
 * that order. The one-argument form only supplies the real environment to the other, which holds
 * the rules.
 */
#include "content/location.h"

#include <cstdlib>
#include <vector>

#include "engine/platform/paths.h"

namespace content {

std::string resolveContentDir(std::optional<std::string> cliOption) {
  return resolveContentDir(std::move(cliOption), [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // Copied at once, because a later change to the environment may invalidate the pointer getenv
    // returned.
    return std::string(value);
  });
}

std::string resolveContentDir(std::optional<std::string> cliOption, const EnvLookup& env) {
  if (cliOption && !cliOption->empty()) return *cliOption;
  if (auto fromEnv = env("JOSUE_CONTENT"); fromEnv && !fromEnv->empty()) return *fromEnv;

  std::vector<std::string> candidates;
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && eng::paths::isAbsolute(*xdg)) {
    candidates.push_back(eng::paths::join(*xdg, "josue/content"));
  } else if (auto home = env("HOME"); home && !home->empty()) {
    candidates.push_back(eng::paths::join(*home, ".local/share/josue/content"));
  }
  candidates.emplace_back("/usr/share/josue/content");

  for (const auto& dir : candidates)
    if (eng::paths::isDirectory(dir)) return dir;
  // Never empty, as the system directory is always added; it is also the answer when no per-user
  // place can be formed.
  return candidates.front();
}

}  // namespace content
