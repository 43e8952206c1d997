// Paths as the app joins and splits them, checked against std::filesystem
// (what it used before), and a folder listed as the system lists it.
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;

TEST(Paths, JoinAndSplitAsTheStandardLibraryDoes) {
  // The pairs cover the special cases: a folder already ending in a slash gets no second one, an
  // empty folder gives the name alone, and an absolute name replaces the folder, so "/x" and
  // "/abs" give "/abs".
  const std::vector<std::pair<std::string, std::string>> joins = {
      {"pages", "assets.json"}, {"pages/", "a.json"}, {"", "settings.json"},
      {"/x", "/abs"},           {"/", "a"},           {"a/b", "c/d"}};
  for (const auto& [dir, name] : joins)
    EXPECT_EQ(eng::paths::join(dir, name), (fs::path(dir) / name).string()) << dir << " + " << name;
  // A trailing slash counts as an empty last name, so the parent of "a/b/" is "a/b". A bare name
  // has an empty parent, and that of "/a" is "/".
  for (const std::string p : {"a", "a/b", "/a", "/a/b.json", "a/b/", "settings.json"})
    EXPECT_EQ(eng::paths::parent(p), fs::path(p).parent_path().string()) << p;
  // Only the last dot of the last name counts: "a/b.c.json" splits into "b.c" and ".json", and
  // "dir.d/file" has no extension. ".hidden" and ".." are all stem, while "a." has the extension
  // ".".
  for (const std::string p : {"assets.json", "a/b.c.json", ".hidden", "noext", "dir.d/file", "..", "a."}) {
    EXPECT_EQ(eng::paths::extension(p), fs::path(p).extension().string()) << p;
    EXPECT_EQ(eng::paths::stem(p), fs::path(p).stem().string()) << p;
  }
}

TEST(Paths, AFolderListsItsNamesAndAMissingOneSaysWhy) {
  testsupport::ScopedTempDir dir;
  // Each stream is a temporary, closed at the end of its statement, so the files are complete
  // before the folder is listed.
  for (const char* name : {"b.json", "a.json", "notes.txt"}) std::ofstream(dir.path() / name) << "{}";
  fs::create_directory(dir.path() / "sub");
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(eng::paths::list(dir.path().string(), names, error)) << error;
  // The system lists entries in no fixed order, so they are sorted before comparing. The expected
  // names are bare, include the subfolder and leave out "." and "..".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.json", "b.json", "notes.txt", "sub"}));
  EXPECT_TRUE(eng::paths::isDirectory((dir.path() / "sub").string()));
  EXPECT_FALSE(eng::paths::isDirectory((dir.path() / "a.json").string()));
  EXPECT_TRUE(eng::paths::exists((dir.path() / "a.json").string()));
  const std::string missing = (dir.path() / "nada").string();
  EXPECT_FALSE(eng::paths::exists(missing));
  EXPECT_FALSE(eng::paths::list(missing, names, error));
  // The message starts with the path and ends with the system's own text for the error.
  EXPECT_EQ(error, missing + ": cannot open the folder: No such file or directory");
}

}  // namespace
