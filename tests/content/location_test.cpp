/*
 * Checks the order in which the content directory is chosen: an explicit argument, then
 * JOSUE_CONTENT, then a per-user directory, then the system one. The environment is passed in as a
 * lookup function, so the test never changes the variables of its own process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "content/location.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;

// The lookup owns its copy of the map, so it stays usable after the argument is gone. A name not
// in the map gives nullopt, which is distinct from a variable set to an empty string.
content::EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ResolveContentDir, OrderOfChoices) {
  testsupport::ScopedTempDir tmp;
  const fs::path xdg = tmp.path() / "xdg";
  const fs::path home = tmp.path() / "home";
  const std::string xdgContent = (xdg / "josue" / "content").string();
  const std::string homeContent = (home / ".local" / "share" / "josue" / "content").string();

  // Explicit choices win even when they do not exist.
  EXPECT_EQ(content::resolveContentDir("/nao/existe", envOf({{"JOSUE_CONTENT", "/env"}})), "/nao/existe");
  EXPECT_EQ(content::resolveContentDir(std::nullopt, envOf({{"JOSUE_CONTENT", "/env"}, {"XDG_DATA_HOME", xdg}})),
            "/env");
  // An empty explicit argument counts as none given.
  EXPECT_EQ(content::resolveContentDir(std::string(), envOf({{"JOSUE_CONTENT", "/env"}})), "/env");

  // Nothing exists: the per-user place is named.
  const auto withXdg = envOf({{"XDG_DATA_HOME", xdg.string()}, {"HOME", home.string()}});
  const auto homeOnly = envOf({{"HOME", home.string()}});
  // A relative XDG_DATA_HOME is ignored, and the directory under HOME is used instead.
  const auto relativeXdg = envOf({{"XDG_DATA_HOME", "rel"}, {"HOME", home.string()}});
  // An installed system directory would alter the answers while no per-user one exists, so these
  // checks run only on machines without it.
  const bool systemDir = fs::is_directory("/usr/share/josue/content");
  if (!systemDir) {
    EXPECT_EQ(content::resolveContentDir(std::nullopt, withXdg), xdgContent);
    EXPECT_EQ(content::resolveContentDir(std::nullopt, homeOnly), homeContent);
    EXPECT_EQ(content::resolveContentDir(std::nullopt, relativeXdg), homeContent);
    EXPECT_EQ(content::resolveContentDir(std::nullopt, envOf({})), "/usr/share/josue/content");
  }

  // An existing per-user directory is taken.
  fs::create_directories(xdgContent);
  // Created only now, as the checks above need both to be absent. With both present, the first
  // check below shows that XDG_DATA_HOME comes before HOME.
  fs::create_directories(homeContent);
  EXPECT_EQ(content::resolveContentDir(std::nullopt, withXdg), xdgContent);
  EXPECT_EQ(content::resolveContentDir(std::nullopt, relativeXdg), homeContent);
  EXPECT_EQ(content::resolveContentDir(std::nullopt, homeOnly), homeContent);
}

}  // namespace
