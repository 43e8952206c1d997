// Verses of three translations line up by their numbers: a verse one of them
// lacks (its number skipped in the file) or a book one of them does not
// have shows "—" there, and every other verse stays beside its own number.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/formats.h"
#include "tests/support/test_book.h"

namespace {

using testsupport::verseText;

const std::string kDash = "\u2014";

class Alignment : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::writeBookDirectoryWithGaps(dir_.path());
    for (const std::string_view v : content::kVersions) {
      books_.push_back(content::loadBook(dir_.path(), v, content::kJoshua));
      lists_.push_back(content::buildJoshuaChapters(books_.back()));
    }
  }
  testsupport::ScopedTempDir dir_;
  std::vector<content::Book> books_;                          // BLIVRE, TB, ALM1911
  std::vector<std::vector<std::vector<std::string>>> lists_;  // their chapter lists
};

TEST_F(Alignment, ASkippedNumberIsALackingVerseTheOthersKeepTheirNumbers) {
  EXPECT_TRUE(books_[0].lacking.empty());
  EXPECT_EQ(books_[1].lacking, (std::vector<content::VerseRef>{{1, 3}}));
  EXPECT_EQ(books_[2].lacking, (std::vector<content::VerseRef>{{2, 3}}));
  // The chapter keeps its length: the verse after the gap is still 1:4.
  ASSERT_EQ(lists_[1][0].size(), 19u);
  EXPECT_EQ(lists_[1][0][3], "3 " + kDash + "  \n");
  EXPECT_EQ(lists_[1][0][4], "4 " + verseText("TB", "JOS", 1, 4) + "  \n");
}

// Each row: a reference, then what each translation shows there (nullopt:
// its own verse text), with one translation's book not at hand in the last
// column set.
struct Row {
  int chapter, verse;
  bool lacking[3];
};

TEST_F(Alignment, VerseReferencesAcrossThreeTranslations) {
  const Row rows[] = {
      {1, 1, {false, false, false}}, {1, 4, {false, false, false}},  {1, 3, {false, true, false}},
      {1, 6, {false, false, false}}, {1, 18, {false, false, false}}, {2, 2, {false, false, false}},
      {2, 3, {false, false, true}},  {2, 4, {false, false, false}},  {24, 33, {false, false, false}},
      {1, 19, {true, true, true}},  // beyond the chapter in all three
      {25, 1, {true, true, true}},  // beyond the book
      {0, 1, {true, true, true}},    {1, 0, {true, true, true}},
  };
  const char* names[] = {"BLIVRE", "TB", "ALM1911"};
  for (const Row& r : rows) {
    for (int t = 0; t < 3; ++t) {
      SCOPED_TRACE(std::string(names[t]) + " " + std::to_string(r.chapter) + ":" + std::to_string(r.verse));
      const std::string shown = content::alignedVerse(&lists_[t], r.chapter, r.verse);
      const std::string number = std::to_string(r.verse) + " ";
      if (r.lacking[t]) {
        EXPECT_TRUE(shown.starts_with(number + kDash)) << shown;
      } else {
        const bool last = r.chapter == 24 && r.verse == 33;
        EXPECT_EQ(shown, number + verseText(names[t], "JOS", r.chapter, r.verse) + (last ? " \n" : "  \n"));
      }
    }
    // A translation whose book is not at hand shows the mark at every verse.
    EXPECT_EQ(content::alignedVerse(nullptr, r.chapter, r.verse), std::to_string(r.verse) + " " + kDash);
  }
}

// A skipped number is a gap only when nothing later in the chapter carries
// it: numbers out of order, repeated, or a chapter cut short stay faults.
TEST(LackingVerses, OnlyAGapIsLackingOtherFaultsStayRefused) {
  struct Case {
    const char* name;
    testsupport::BookMutation mutate;
    std::vector<content::VerseRef> lacking;  // empty with a fault
    const char* fault;
  };
  const Case cases[] = {
      {"two gaps in a row",
       [](nlohmann::json& d) { d["chapters"][2]["verses"].erase(3), d["chapters"][2]["verses"].erase(3); },
       {{3, 4}, {3, 5}},
       nullptr},
      {"the first verse", [](nlohmann::json& d) { d["chapters"][0]["verses"].erase(0); }, {{1, 1}}, nullptr},
      {"the last verse",
       [](nlohmann::json& d) { d["chapters"][4]["verses"].erase(14); },
       {},
       "chapter 5 has 14 verses, expected 15"},
      {"a number beyond the chapter",
       [](nlohmann::json& d) { d["chapters"][19]["verses"][8]["number"] = 11; },
       {},
       "chapter 20, verse 9 is missing"},
      {"out of order, not a gap",
       [](nlohmann::json& d) { std::swap(d["chapters"][1]["verses"][3], d["chapters"][1]["verses"][4]); },
       {},
       "chapter 2, verse 5 is out of order (expected 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedTempDir dir;
    testsupport::writeMutatedBook(dir.path(), "TB", content::kJoshua, c.mutate);
    if (!c.fault) {
      EXPECT_EQ(content::loadBook(dir.path(), "TB", content::kJoshua).lacking, c.lacking);
      continue;
    }
    try {
      (void)content::loadBook(dir.path(), "TB", content::kJoshua);
      ADD_FAILURE() << "loaded";
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace
