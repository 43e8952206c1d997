/*
 * Checks the exact strings built from loaded books: lists of verses for Joshua and Ecclesiastes,
 * one string per chapter for Daniel. The expected strings are put together again from verseText
 * and compared byte for byte, because the three layouts differ mainly in trailing blanks and line
 * feeds. The fixture writes the book files once, and each call to load reads one of them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/book.h"
#include "content/formats.h"
#include "tests/support/test_book.h"

namespace {

using testsupport::verseText;

// The directory is shared by all tests of the suite and written only before the first one, so a
// test must not change the files in it.
class Formats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by a raw pointer so that it is created when the suite starts and destroyed when it
    // ends, not during static destruction.
    dir_ = new testsupport::ScopedTempDir;
    testsupport::writeBookDirectory(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static content::Book load(std::string_view code, std::string_view version = "BLIVRE") {
    return content::loadBook(dir_->path(), version, code);
  }
  static testsupport::ScopedTempDir* dir_;
};
testsupport::ScopedTempDir* Formats::dir_ = nullptr;

TEST_F(Formats, JoshuaChapterLists) {
  const auto lists = content::buildJoshuaChapters(load(content::kJoshua));
  ASSERT_EQ(lists.size(), 24u);
  std::size_t total = 0;
  std::size_t longest = 0;
  const auto counts = content::verseCounts(content::kJoshua);
  for (int c = 1; c <= 24; ++c) {
    const auto& list = lists[c - 1];
    // Element 0 is the header, hence one more than the verse count, and the index of every other
    // element is its verse number.
    ASSERT_EQ(list.size(), static_cast<std::size_t>(counts[c - 1]) + 1) << "chapter " << c;
    EXPECT_EQ(list[0], "Josu\u00e9 " + std::to_string(c) + " \n");
    const int one[] = {c};
    EXPECT_EQ(content::joshuaReference(one), list[0]) << "a reference to one chapter is its header";
    for (std::size_t v = 1; v < list.size(); ++v) {
      // True for the last verse of the whole book only: chapter 24 has 33 verses, so its list has
      // 34 elements and v = 33 matches. That verse ends in one blank instead of two.
      const bool last = c == 24 && v + 1 == list.size();
      const std::string expected = std::to_string(v) + " " +
                                   verseText("BLIVRE", content::kJoshua, c, static_cast<int>(v)) +
                                   (last ? " \n" : "  \n");
      ASSERT_EQ(list[v], expected) << "chapter " << c << " verse " << v;
    }
    total += list.size();
    for (const auto& s : list) longest = std::max(longest, s.size());
  }
  // 658 verses plus 24 headers.
  EXPECT_EQ(total, 682u);
  EXPECT_EQ(lists[0][0], "Josu\xC3\xA9 1 \n");  // UTF-8 bytes of the header
  const int several[] = {5, 3, 24};
  EXPECT_EQ(content::joshuaReference(several), "Josu\u00e9 5; 3; 24 \n");
  EXPECT_EQ(lists[19].size(), 10u);  // fewest verses
  EXPECT_EQ(lists[14].size(), 64u);  // most verses
  // The two suffixes exclude each other: with two blanks, the character before the final " \n" is
  // a blank and not the full stop.
  EXPECT_TRUE(lists[23][33].ends_with(". \n"));
  EXPECT_TRUE(lists[23][32].ends_with(".  \n"));
  EXPECT_GT(longest, 300u);  // the long generated verses made it through
}

// Differs from Joshua in its blanks: the header has none before the line feed, a verse has one,
// and the last verse of the book has none.
TEST_F(Formats, EcclesiastesArrays) {
  const auto arrays = content::buildEcclesiastesArrays(load(content::kEcclesiastes, "TB"));
  ASSERT_EQ(arrays.size(), 12u);
  const auto counts = content::verseCounts(content::kEcclesiastes);
  for (int c = 1; c <= 12; ++c) {
    const auto& a = arrays[c - 1];
    ASSERT_EQ(a.size(), static_cast<std::size_t>(counts[c - 1]) + 1);
    EXPECT_EQ(a[0], "Eclesiastes " + std::to_string(c) + "\n");
    for (std::size_t n = 1; n < a.size(); ++n) {
      const bool last = c == 12 && n + 1 == a.size();
      ASSERT_EQ(a[n], std::to_string(n) + " " + verseText("TB", content::kEcclesiastes, c, static_cast<int>(n)) +
                          (last ? "\n" : " \n"));
    }
  }
  // Chapter 2 has 26 verses, and the header makes 27.
  EXPECT_EQ(arrays[1].size(), 27u);
  EXPECT_EQ(arrays[11][14], "14 " + verseText("TB", content::kEcclesiastes, 12, 14) + "\n");
}

TEST_F(Formats, DanielChapterEntries) {
  const auto entries = content::buildDanielChapterEntries(load(content::kDaniel));
  ASSERT_EQ(entries.size(), 12u);
  const auto counts = content::verseCounts(content::kDaniel);
  for (int c = 1; c <= 12; ++c) {
    // The header is followed by a line of two blanks and an empty line, so the first verse needs
    // no separator of its own.
    std::string expected = "Daniel " + std::to_string(c) + "\n  \n\n";
    for (int v = 1; v <= counts[c - 1]; ++v) {
      if (v > 1) expected += "\n\n";
      expected += std::to_string(v) + " " + verseText("BLIVRE", content::kDaniel, c, v);
      // The blank belongs to the verse, not to the separator: a chapter's last verse keeps it too,
      // and only 12:13, the end of the book, goes without.
      if (!(c == 12 && v == counts[c - 1])) expected += " ";
    }
    ASSERT_EQ(entries[c - 1], expected) << "chapter " << c;
  }
  EXPECT_TRUE(entries[0].ends_with(". "));
  EXPECT_TRUE(entries[11].ends_with("."));
  EXPECT_TRUE(entries[4].starts_with("Daniel 5\n  \n\n1 "));
}

// Each builder checks the code of the book it is given, so a mix-up throws instead of producing
// another book's text under the wrong header.
TEST_F(Formats, BuildersRefuseTheWrongBook) {
  const content::Book daniel = load(content::kDaniel);
  EXPECT_THROW((void)content::buildJoshuaChapters(daniel), std::invalid_argument);
  EXPECT_THROW((void)content::buildEcclesiastesArrays(daniel), std::invalid_argument);
  EXPECT_THROW((void)content::buildDanielChapterEntries(load(content::kEcclesiastes)), std::invalid_argument);
}

TEST(TranslationName, KnownVersions) {
  EXPECT_EQ(content::translationName("BLIVRE"),
            "B\xC3\xAD"
            "blia Livre");
  EXPECT_EQ(content::translationName("TB"), "Tradu\xC3\xA7\xC3\xA3o Brasileira");
  EXPECT_EQ(content::translationName("ALM1911"), "Almeida 1911");
  // An unknown version gives an empty name, not an exception, so callers have to allow for it.
  EXPECT_EQ(content::translationName("KJV"), "");
}

}  // namespace
