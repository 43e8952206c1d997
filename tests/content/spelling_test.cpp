// The old spelling folded to today's in the search: one row per rule, kept
// or not, and the search finding either spelling with the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/book.h"
#include "content/search/book_index.h"
#include "content/search/spelling.h"
#include "content/search/words.h"

namespace {

namespace search = content::search;

std::string fold(std::string_view word) { return search::splitWords(word).at(0).folded; }

// Every rule, from the one table the search uses: alone it brings its two
// words together; in the search, a kept rule does, a rule not kept (it
// merged different words in the real texts) leaves them apart.
TEST(SpellingFolds, EachRuleOfTheTable) {
  const auto rules = search::spellingRules();
  ASSERT_FALSE(rules.empty());
  for (const search::SpellingRule& r : rules) {
    SCOPED_TRACE(std::string(r.from) + " -> " + std::string(r.to));
    const search::SpellingRule one[] = {r};
    EXPECT_EQ(search::foldSpelling(r.oldWord, one), search::foldSpelling(r.newWord, one));
    EXPECT_NE(r.oldWord, r.newWord);
    if (r.kept) {
      EXPECT_EQ(fold(r.oldWord), fold(r.newWord));
    } else {
      EXPECT_NE(fold(r.oldWord), fold(r.newWord));
    }
  }
}

struct Row {
  const char* word;
  const char* folded;
};

// Rules meeting in one word, at its edges, and words they leave alone.
TEST(SpellingFolds, WordsAsTheSearchFoldsThem) {
  const Row rows[] = {
      {"Moysés", "moises"},
      {"succedeu", "sucedeu"},
      {"Philisteus", "filisteus"},
      {"sanctuário", "santuario"},
      {"prompto", "pronto"},
      {"escriptura", "escritura"},
      {"Hammath", "hammat"},
      {"hora", "hora"},
      {"ll", "l"},
      {"y", "i"},
      {"th", "t"},
      {"cç", "c"},
      {"Mississippi", "mississipi"},  // "ss" is today's spelling too
  };
  for (const Row& r : rows) EXPECT_EQ(fold(r.word), r.folded) << r.word;
}

TEST(SpellingFolds, EitherSpellingFindsTheOther) {
  content::Book b;
  b.version = "ALM1911";
  b.code = "JOS";
  b.name = "Josu\u00e9";
  b.chapters = {{"E succedeu que Moys\u00e9s fallou ao povo.", "Chegaram a Hamath.", "E sucedeu que Mois\u00e9s falou.",
                 "Chegaram a Hammath."}};
  const search::BookIndex index(b);
  struct Case {
    const char* query;
    std::vector<uint32_t> verses;
  };
  const Case cases[] = {
      {"sucedeu", {0, 2}},
      {"succedeu", {0, 2}},
      {"Moisés", {0, 2}},
      {"moy", {0, 2}},
      {"suced", {0, 2}},
      {"\"moises falou\"", {0, 2}},
      {"\"moyses fallou\"", {0, 2}},
      {"hamath", {1}},
      {"hammath", {3}},  // a rule left out
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> found;
    for (const search::Hit& h : index.find(c.query)) found.push_back(h.verse);
    EXPECT_EQ(found, c.verses) << c.query;
  }
  // The marks fall on the words as written.
  const auto hits = index.find("sucedeu mois\u00e9s");
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_EQ(hits[0].marks.size(), 2u);
  EXPECT_EQ(b.chapters[0][0].substr(hits[0].marks[0].begin, hits[0].marks[0].end - hits[0].marks[0].begin), "succedeu");
  EXPECT_EQ(b.chapters[0][0].substr(hits[0].marks[1].begin, hits[0].marks[1].end - hits[0].marks[1].begin),
            "Moys\u00e9s");
}

}  // namespace
