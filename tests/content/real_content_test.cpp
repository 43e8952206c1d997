/*
 * Loads each known version and runs the Joshua, Ecclesiastes and Daniel builders on it, checking
 * how many pieces come out and how they begin and end. With no content folder the test skips
 * rather than fails. A version that does not load ends the whole test, because FAIL and ASSERT
 * return from it, while EXPECT failures add up and the checks go on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/book.h"
#include "content/formats.h"
#include "content/library.h"

// Validates the third-party book files when a checkout has them next to the
// repository. Only counts and shapes are checked; no verse text is printed,
// so failure messages name positions only.
namespace {

namespace fs = std::filesystem;

// A non-empty variable wins and is returned unchecked, so a wrong path reaches loadLibrary instead
// of causing a skip. The sibling folder counts only if it holds "biblias".
std::optional<fs::path> sharedContent() {
  if (const char* env = std::getenv("JOSUE_SHARED_CONTENT"); env && *env) return fs::path(env);
  const fs::path sibling = fs::path(JOSUE_SOURCE_DIR) / ".." / "shared" / "content";
  if (fs::is_directory(sibling / "biblias")) return sibling;
  return std::nullopt;
}

TEST(RealContent, EveryVersionLoadsAndFormats) {
  const auto dir = sharedContent();
  if (!dir) GTEST_SKIP() << "no shared content directory";
  for (const std::string_view version : content::kVersions) {
    SCOPED_TRACE(std::string(version));
    content::Library lib;
    try {
      lib = content::loadLibrary(*dir, version);
    } catch (const content::ContentError& e) {
      // Our own messages carry positions and faults, never verse text.
      FAIL() << e.what();
    }
    EXPECT_EQ(lib.joshua.verseCount(), 658u);
    EXPECT_EQ(lib.daniel.verseCount(), 357u);
    EXPECT_EQ(lib.ecclesiastes.verseCount(), 222u);

    const auto lists = content::buildJoshuaChapters(lib.joshua);
    ASSERT_EQ(lists.size(), 24u);
    std::size_t total = 0;
    for (std::size_t c = 0; c < lists.size(); ++c) {
      total += lists[c].size();
      EXPECT_TRUE(lists[c][0] == "Josu\u00e9 " + std::to_string(c + 1) + " \n") << "header " << c + 1;
      for (std::size_t v = 1; v < lists[c].size(); ++v) {
        const std::string& s = lists[c][v];
        // Index 0 is the header, so index v holds verse v. The closing verse of chapter 24 has one
        // space before its newline, the others two.
        const bool last = c == 23 && v + 1 == lists[c].size();
        const std::string prefix = std::to_string(v) + " ";
        EXPECT_TRUE(s.starts_with(prefix)) << "chapter " << c + 1 << " verse " << v;
        EXPECT_TRUE(last ? s.ends_with(" \n") && !s.ends_with("  \n") : s.ends_with("  \n"))
            << "chapter " << c + 1 << " verse " << v;
        EXPECT_EQ(s.find('\n'), s.size() - 1) << "chapter " << c + 1 << " verse " << v;
        const char after = s[prefix.size()];
        EXPECT_TRUE(after != ' ' && after != '\t') << "untrimmed: chapter " << c + 1 << " verse " << v;
      }
    }
    // 658 verses plus one header for each of the 24 chapters.
    EXPECT_EQ(total, 682u);

    const auto arrays = content::buildEcclesiastesArrays(lib.ecclesiastes);
    ASSERT_EQ(arrays.size(), 12u);
    EXPECT_EQ(arrays[1].size(), 27u);
    EXPECT_TRUE(arrays[11].back().ends_with("\n") && !arrays[11].back().ends_with(" \n"));

    const auto entries = content::buildDanielChapterEntries(lib.daniel);
    ASSERT_EQ(entries.size(), 12u);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      EXPECT_TRUE(entries[k].starts_with("Daniel " + std::to_string(k + 1) + "\n  \n\n")) << "entry " << k;
      EXPECT_FALSE(entries[k].ends_with("\n")) << "entry " << k;
      EXPECT_EQ(entries[k].ends_with(" "), k != 11) << "entry " << k;
    }
  }
}

}  // namespace
