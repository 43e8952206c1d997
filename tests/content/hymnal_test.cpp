/*
 * Checks reading a hymnal from plain text and placing its hymns after the chapters of Daniel in
 * one list of entries. parseHymnal and loadHymnal throw a ContentError on a fault, whereas
 * loadDanielEntries keeps the chapters and hands the fault back in its result. A list with hymns
 * has 480 entries, 12 chapters first; hymnNumberForEntry decides which hymn each later place
 * shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <numeric>
#include <string>

#include "content/formats.h"
#include "content/hymnal.h"
#include "tests/support/fifo.h"
#include "tests/support/test_book.h"

namespace {

using testsupport::ScopedTempDir;

// The text gathers what the parser must tolerate: blank lines at the start, "#13" without a blank,
// indentation, a CRLF ending, several blank lines as one stanza break, a stanza right after the
// title, and a last line without a line feed. The hymns are out of order, so find must go by
// number.
TEST(HymnalParse, ReadsHymnsTitlesAndStanzas) {
  const std::string text =
      "\n\n"
      "# 14\n"
      "Segundo t\u00edtulo\n"
      "\n"
      "  um  \n"
      "\tdois\r\n"
      "\n\n\n"
      "tr\u00eas\n"
      "#13\n"
      "Primeiro\n"
      "linha \u00fanica";
  const content::Hymnal h = content::parseHymnal(text, "hinos.txt");
  ASSERT_EQ(h.hymns.size(), 2u);
  const content::Hymn* a = h.find(14);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "Segundo t\u00edtulo");
  ASSERT_EQ(a->stanzas.size(), 2u);
  EXPECT_EQ(a->stanzas[0], (std::vector<std::string>{"um", "dois"}));
  EXPECT_EQ(a->stanzas[1], (std::vector<std::string>{"tr\u00eas"}));
  // Stanza numbers are added by formatHymn and are not in the file. Further lines get three blanks
  // to line up with the text after "1. ".
  EXPECT_EQ(content::formatHymn(*a), "Hino 14\nSegundo t\u00edtulo\n\n1. um\n   dois\n2. tr\u00eas");
  const content::Hymn* b = h.find(13);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(content::formatHymn(*b), "Hino 13\nPrimeiro\n\n1. linha \u00fanica");
  EXPECT_EQ(h.find(15), nullptr);
}

TEST(HymnalParse, RefusesMalformedFilesNamingLineAndFault) {
  struct Case {
    const char* name;
    std::string text;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"text before first hymn", "\npref\u00e1cio\n# 1\nT\nl\n", "hinos.txt:2: text before the first hymn"},
      {"non-numeric number", "# 1\nT\nl\n\n# doze\nT\nl\n", "hinos.txt:5: hymn number \"doze\" is not a positive"},
      {"number with suffix", "# 12a\nT\nl\n", "hinos.txt:1: hymn number \"12a\""},
      {"zero", "# 0\nT\nl\n", "hinos.txt:1: hymn number \"0\""},
      {"negative", "# -3\nT\nl\n", "hinos.txt:1: hymn number \"-3\""},
      {"too large", "# 99999999999\nT\nl\n", "hinos.txt:1: hymn number"},
      {"bare hash", "#\nT\nl\n", "hinos.txt:1: hymn number \"\""},
      {"duplicate", "# 7\nT\nl\n# 8\nT\nl\n# 7\nT\nl\n", "hinos.txt:7: hymn 7 repeated (first at line 1)"},
      {"blank title", "# 3\n\nl\n", "hinos.txt:2: hymn 3 has no title"},
      {"title cut by next hymn", "# 3\n# 4\nT\nl\n", "hinos.txt:1: hymn 3 has no title"},
      {"title cut by end", "# 1\nT\nl\n# 3", "hinos.txt:4: hymn 3 has no title"},
      {"no stanza", "# 5\nT\n\n\n# 6\nT\nl\n", "hinos.txt:1: hymn 5 has no stanza"},
      {"invalid UTF-8", "# 5\nT\nab\xE9 c\n", "hinos.txt:3: invalid UTF-8 at column 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)content::parseHymnal(c.text, "hinos.txt");
      ADD_FAILURE() << "parsed without error";
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(HymnalLoad, ReadsFileAndRefusesMissingOne) {
  ScopedTempDir dir;
  const auto path = dir.path() / "hinario.txt";
  testsupport::writeFile(path, testsupport::hymnalText({13, 40}));
  const content::Hymnal h = content::loadHymnal(path);
  ASSERT_NE(h.find(40), nullptr);
  EXPECT_EQ(content::formatHymn(*h.find(40)),
            "Hino 40\nT\u00edtulo de teste 40\n\n"
            "1. Linha 1 da estrofe 1 do hino 40\n   Linha 2 da estrofe 1 do hino 40\n"
            "2. Linha 1 da estrofe 2 do hino 40\n   Linha 2 da estrofe 2 do hino 40");
  // Here a missing file is an error; loadDanielEntries, tested below, takes it as having no
  // hymnal.
  EXPECT_THROW((void)content::loadHymnal(dir.path() / "nada.txt"), content::ContentError);
}

// Entries count from 0, so entry k normally shows hymn k + 1: entry 12, the first after the
// chapters, shows 13. Entry 21 is the exception and shows hymn 20 again, so hymn 22 never appears.
TEST(HymnEntries, EntryToHymnMapping) {
  EXPECT_EQ(content::hymnNumberForEntry(12), 13);
  EXPECT_EQ(content::hymnNumberForEntry(19), 20);
  EXPECT_EQ(content::hymnNumberForEntry(20), 21);
  EXPECT_EQ(content::hymnNumberForEntry(21), 20);
  EXPECT_EQ(content::hymnNumberForEntry(22), 23);
  EXPECT_EQ(content::hymnNumberForEntry(479), 480);
}

// Each test gets its own directory with only Daniel in it, so a hymnal or FIFO placed by one test
// is not seen by another.
class DanielEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::writeBook(dir_.path(), "BLIVRE", content::kDaniel);
    daniel_ = content::loadBook(dir_.path(), "BLIVRE", content::kDaniel);
  }
  ScopedTempDir dir_;
  content::Book daniel_;
};

TEST_F(DanielEntriesTest, FullCollectionFillsAllEntries) {
  std::vector<int> numbers(480);
  // Fills in 1 to 480. Hymns 1 to 12 and 22 have no entry, so their presence must change nothing.
  std::iota(numbers.begin(), numbers.end(), 1);
  const content::Hymnal hymnal = content::parseHymnal(testsupport::hymnalText(numbers), "h");
  const auto entries = content::buildDanielEntries(daniel_, &hymnal);
  ASSERT_EQ(entries.size(), 480u);
  const auto chapters = content::buildDanielChapterEntries(daniel_);
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(entries[k], chapters[k]);
  EXPECT_EQ(entries[12], content::formatHymn(*hymnal.find(13)));
  EXPECT_EQ(entries[19], content::formatHymn(*hymnal.find(20)));
  EXPECT_EQ(entries[21], entries[19]);
  EXPECT_EQ(entries[479], content::formatHymn(*hymnal.find(480)));
  // The line feed in the prefix keeps hymns 220 to 229 from matching.
  for (const auto& e : entries) EXPECT_FALSE(e.starts_with("Hino 22\n"));
  for (int k = 12; k < 480; ++k) {
    // Entry 21 repeats hymn 20, which was checked above.
    if (k == 21) continue;
    EXPECT_TRUE(entries[k].starts_with("Hino " + std::to_string(k + 1) + "\n")) << k;
  }
}

TEST_F(DanielEntriesTest, NoHymnalGivesChaptersOnly) {
  EXPECT_EQ(content::buildDanielEntries(daniel_, nullptr), content::buildDanielChapterEntries(daniel_));
  // No such file was written. That is a normal state: no error is set and no hymn is listed as
  // missing.
  const auto result = content::loadDanielEntries(daniel_, dir_.path() / "hinario.txt");
  EXPECT_EQ(result.entries.size(), 12u);
  EXPECT_FALSE(result.hymnalError);
  EXPECT_TRUE(result.missingHymns.empty());
}

TEST_F(DanielEntriesTest, MissingHymnsGetHeaderOnlyEntriesAndAreListed) {
  // 13..480 without 22 (never shown anyway), 20 (shown twice) and 300.
  std::vector<int> numbers;
  for (int n = 13; n <= 480; ++n) {
    // With 22 absent as well, the test can tell a hymn that no entry needs from one that is really
    // missing.
    if (n != 22 && n != 20 && n != 300) numbers.push_back(n);
  }
  const std::filesystem::path path = content::hymnalPath(dir_.path());
  testsupport::writeFile(path, testsupport::hymnalText(numbers));
  const auto result = content::loadDanielEntries(daniel_, path);
  EXPECT_FALSE(result.hymnalError);
  ASSERT_EQ(result.entries.size(), 480u);
  // A missing hymn keeps its place with just a header, so later entries do not shift: entry 20
  // still shows hymn 21.
  EXPECT_EQ(result.entries[19], "Hino 20\n");
  EXPECT_EQ(result.entries[21], "Hino 20\n");
  EXPECT_EQ(result.entries[299], "Hino 300\n");
  EXPECT_TRUE(result.entries[20].starts_with("Hino 21\nT\u00edtulo de teste 21\n\n1. "));
  // Hymn 20 fills entries 19 and 21 but is listed once.
  EXPECT_EQ(result.missingHymns, (std::vector<int>{20, 300}));
}

TEST_F(DanielEntriesTest, MalformedHymnalKeepsChaptersAndReportsError) {
  const std::filesystem::path path = content::hymnalPath(dir_.path());
  // A second hymn 13 after two good ones makes the whole hymnal fail; hymn 14 is not kept either,
  // and the entries are the chapters alone.
  testsupport::writeFile(path, testsupport::hymnalText({13, 14}) + "# 13\nT\nl\n");
  const auto result = content::loadDanielEntries(daniel_, path);
  EXPECT_EQ(result.entries, content::buildDanielChapterEntries(daniel_));
  ASSERT_TRUE(result.hymnalError);
  EXPECT_NE(result.hymnalError->find(path.string() + ":"), std::string::npos) << *result.hymnalError;
  EXPECT_NE(result.hymnalError->find("hymn 13 repeated"), std::string::npos) << *result.hymnalError;
}

TEST_F(DanielEntriesTest, FifoInPlaceOfTheHymnalIsReportedNotWaitedOn) {
  const std::filesystem::path path = content::hymnalPath(dir_.path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Declared outside the lambda so that the checks below can read what the load returned.
  content::DanielEntries result;
  EXPECT_TRUE(
      testsupport::finishesWithoutWaitingOnFifo(path, [&] { result = content::loadDanielEntries(daniel_, path); }));
  EXPECT_EQ(result.entries, content::buildDanielChapterEntries(daniel_));
  ASSERT_TRUE(result.hymnalError);
  EXPECT_EQ(*result.hymnalError, path.string() + ": not a regular file");
}

}  // namespace
