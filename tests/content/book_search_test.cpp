// The word search over a book: the matching rules, the marks, the sibling
// books and input that holds no words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/search/book_index.h"
#include "tests/support/test_book.h"

namespace {

using content::search::BookIndex;
using content::search::Hit;

// Made-up sentences that tell the rules apart.
content::Book fixtureBook() {
  // Filled in by hand, without the loader, so the chapters can be short. The lists count from 0
  // and references from 1: chapters[1][2] is found as 2:3.
  content::Book b;
  b.version = "BLIVRE";
  b.code = "JOS";
  b.name = "Josu\u00e9";
  b.chapters = {
      {
          "Josu\u00e9 leu o mapa da cidade nova.",
          "O cora\u00e7\u00e3o do menino batia forte; disse-lhe a m\u00e3e: calma.",
          "JERIC\u00d3 tinha muros altos e port\u00f5es de ferro.",
          "Na cidade de Jericoacoara havia sol e vento.",
      },
      {
          "A terra prometida ficava longe, al\u00e9m do rio.", "Prometida a terra, o povo cantou.",
          "Coracao sem acento e Josue sem acento tamb\u00e9m.", "Um sinal \U0001F642 no meio: paz\U0001F642amor.",
          "Cafe\u0301 com leite.",               // a decomposed accent
          "Na 1\u00aa noite e no 2\u00ba dia.",  // the ordinal letters
      },
  };
  return b;
}

// Keeps the order of the hits and any repeats, so comparing the result checks book order and that
// a verse is found once.
std::vector<std::string> refs(const BookIndex& index, const std::vector<Hit>& hits) {
  std::vector<std::string> out;
  for (const Hit& h : hits) out.push_back(index.reference(h));
  return out;
}

// An empty list in found means that the query must match no verse.
struct Case {
  const char* query;
  std::vector<std::string> found;
};

// Unquoted words may come in any order, each may be just the beginning of a word, and a verse
// needs all of them: "cidade josue" leaves out 1:4, which has only the first. Quoted words must
// stand together in order. While the quote is open its last word may be a beginning, so "terra
// prom" finds 2:1 only until the closing quote is typed. A hyphenated word keeps its order too,
// which is why "lhe-disse" finds nothing.
TEST(BookSearch, MatchingRules) {
  const BookIndex index(fixtureBook());
  const Case cases[] = {
      {"josue", {"Josu\u00e9 1:1", "Josu\u00e9 2:3"}},
      {"JOSU\u00c9", {"Josu\u00e9 1:1", "Josu\u00e9 2:3"}},
      {"coracao", {"Josu\u00e9 1:2", "Josu\u00e9 2:3"}},
      {"cora\u00e7\u00e3o", {"Josu\u00e9 1:2", "Josu\u00e9 2:3"}},
      {"jeric", {"Josu\u00e9 1:3", "Josu\u00e9 1:4"}},
      {"jeric\u00f3", {"Josu\u00e9 1:3", "Josu\u00e9 1:4"}},  // a beginning of "Jericoacoara" too
      {"\"jeric\u00f3\"", {"Josu\u00e9 1:3"}},                // quoted: the whole word
      {"\"jeric", {"Josu\u00e9 1:3", "Josu\u00e9 1:4"}},      // still typing the quote
      {"terra prometida", {"Josu\u00e9 2:1", "Josu\u00e9 2:2"}},
      {"prometida terra", {"Josu\u00e9 2:1", "Josu\u00e9 2:2"}},
      {"\"terra prometida\"", {"Josu\u00e9 2:1"}},
      {"\u201cprometida a terra\u201d", {"Josu\u00e9 2:2"}},
      {"\"terra prom", {"Josu\u00e9 2:1"}},
      {"\"terra prom\"", {}},
      {"cidade josue", {"Josu\u00e9 1:1"}},
      {"cidade mapa vento", {}},
      {"  \tcidade  ", {"Josu\u00e9 1:1", "Josu\u00e9 1:4"}},
      {"ferro, port\u00f5es!", {"Josu\u00e9 1:3"}},
      {"disse-lhe", {"Josu\u00e9 1:2"}},
      {"lhe-disse", {}},
      {"\"paz amor\"", {"Josu\u00e9 2:4"}},  // the emoji between them is no letter
      {"caf\u00e9", {"Josu\u00e9 2:5"}},
      {"cafe", {"Josu\u00e9 2:5"}},
      {"1a", {"Josu\u00e9 2:6"}},  // "1ª" is "1a", "2º" is "2o"
      {"\"2o dia\"", {"Josu\u00e9 2:6"}},
      {"1\u00aa 2\u00ba", {"Josu\u00e9 2:6"}},
      {"1o", {}},
      {"2a", {}},
      {"xyz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(refs(index, index.find(c.query)), c.found) << c.query;
}

struct MarkCase {
  const char* query;
  const char* ref;
  std::vector<std::string> marked;  // the marked stretches of the verse
};

// Marks follow the order of the verse, not of the query: "amor paz" marks "paz" first. Two query
// words that match the same word, as in "cidade cid", give one mark, and a quoted phrase gives a
// single mark across its spaces.
TEST(BookSearch, MarksTheMatchedWords) {
  const BookIndex index(fixtureBook());
  const MarkCase cases[] = {
      {"coracao", "Josu\u00e9 1:2", {"cora\u00e7\u00e3o"}},
      {"jeric", "Josu\u00e9 1:3", {"JERIC\u00d3"}},
      {"\"terra prometida\"", "Josu\u00e9 2:1", {"terra prometida"}},
      {"disse-lhe", "Josu\u00e9 1:2", {"disse-lhe"}},
      {"cidade cid", "Josu\u00e9 1:1", {"cidade"}},
      {"amor paz", "Josu\u00e9 2:4", {"paz", "amor"}},
      {"a terra", "Josu\u00e9 2:2", {"a", "terra"}},
      {"cafe", "Josu\u00e9 2:5", {"Cafe\u0301"}},
  };
  for (const MarkCase& c : cases) {
    // Without this flag a query that missed the verse would pass, as the loop would compare
    // nothing.
    bool seen = false;
    for (const Hit& h : index.find(c.query)) {
      if (index.reference(h) != c.ref) continue;
      seen = true;
      std::vector<std::string> marked;
      // Marks are byte offsets into the verse's original text, with end just past the last byte.
      // Folding must not shift them: "coração" is 9 bytes in UTF-8 though it is searched as 7
      // letters, and the mark on "Café" has to take in its combining accent.
      for (const auto& m : h.marks) marked.push_back(index.verse(h).text.substr(m.begin, m.end - m.begin));
      EXPECT_EQ(marked, c.marked) << c.query;
    }
    EXPECT_TRUE(seen) << c.query << " finds " << c.ref;
  }
  // Only the first hits asked for are marked; the rest are still found.
  const auto firstMarked = index.find("cidade", 1);
  ASSERT_EQ(firstMarked.size(), 2u);
  EXPECT_EQ(firstMarked[0].marks.size(), 1u);
  EXPECT_TRUE(firstMarked[1].marks.empty());
}

TEST(BookSearch, GeneratedBooksInBookOrder) {
  testsupport::ScopedTempDir dir;
  testsupport::writeBookDirectory(dir.path());
  const BookIndex joshua(content::loadBook(dir.path(), "BLIVRE", content::kJoshua));
  // The closing quote makes the 3 a whole word, so chapters whose number merely begins with 3
  // would not match.
  EXPECT_EQ(refs(joshua, joshua.find("\"versiculo 5 do capitulo 3\"")), std::vector<std::string>{"Josu\u00e9 3:5"});
  std::vector<std::string> chapter20;
  for (int v = 1; v <= 9; ++v) chapter20.push_back("Josu\u00e9 20:" + std::to_string(v));
  EXPECT_EQ(refs(joshua, joshua.find("\"capitulo 20\"")), chapter20);
  EXPECT_TRUE(joshua.find("TB").empty()) << "the other translation's words are not in this one";

  size_t longVerses = 0;
  // The division drops the remainder, giving one long verse for every full seven in a chapter: 18
  // verses count as 2.
  for (int n : content::verseCounts(content::kJoshua)) longVerses += static_cast<size_t>(n / 7);
  const auto continued = joshua.find("continua");
  EXPECT_EQ(continued.size(), longVerses);
  const auto all = joshua.find("aeiou");  // folded from the accented "àéíóú" of every verse
  ASSERT_EQ(all.size(), 658u);
  // Strictly rising positions rule out a repeated verse as well as a wrong order.
  for (size_t k = 1; k < all.size(); ++k) ASSERT_LT(all[k - 1].verse, all[k].verse) << "book order";
  EXPECT_EQ(joshua.reference(all.back()), "Josu\u00e9 24:33");

  for (const auto& [code, name] :
       {std::pair{content::kDaniel, "Daniel"}, std::pair{content::kEcclesiastes, "Eclesiastes"}}) {
    const BookIndex sibling(content::loadBook(dir.path(), "TB", code));
    // A phrase and a loose word in one query must both match. The loose "tb" also shows that the
    // text came from the TB book, and the reference carries the sibling's own name.
    EXPECT_EQ(refs(sibling, sibling.find("\"versiculo 3 do capitulo 2\" tb")),
              std::vector<std::string>{std::string(name) + " 2:3"});
  }
}

TEST(BookSearch, InputWithoutWordsFindsNothing) {
  const BookIndex index(fixtureBook());
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string noise(10000, ' ');
  for (char& ch : noise) ch = static_cast<char>(rng() % 256);
  const std::string inputs[] = {
      "",
      "     \t ",
      "!!! ... ;;; ---",
      "\"",
      "\u201c",
      "\"\"  \" \"",
      "\U0001F642\U0001F44D\u2764\uFE0F",
      "\x01\x02\x1b\x07\x7f\r\n\x0b",
      "\xff\xfe\xc3",          // ill-formed UTF-8
      "\xed\xa0\x80\xc0\xaf",  // an encoded surrogate and an overlong slash
      std::string(10000, '"'),
      std::string(10000, '.'),
  };
  // Checked at both levels: the parser must yield no clause, and a query without clauses must find
  // no verse rather than every verse.
  for (const std::string& in : inputs) {
    EXPECT_TRUE(content::search::parseQuery(in).empty()) << in.size() << " bytes";
    EXPECT_TRUE(index.find(in).empty()) << in.size() << " bytes";
  }
  // Random bytes can happen to spell letters, so the noise may match something; only the bounds of
  // the marks can be expected.
  for (const Hit& h : index.find(noise))  // whatever it finds lies within its verse
    for (const auto& m : h.marks) EXPECT_LE(m.end, index.verse(h).text.size());
  // A long text of real words is read as its first words.
  std::string longWords;
  while (longWords.size() < 10000) longWords += "cidade josue ";
  // The repeated pair still asks for both words after the cut, and 1:1 is the one verse that has
  // them.
  EXPECT_EQ(refs(index, index.find(longWords)), std::vector<std::string>{"Josu\u00e9 1:1"});
  std::string manyWords;
  for (int k = 0; k < 40; ++k) manyWords += "w" + std::to_string(k) + " ";
  // Forty different words, w0 to w39, so the number of clauses is set by the limit and not by
  // repeats.
  EXPECT_EQ(content::search::parseQuery(manyWords).clauses.size(), content::search::kMaxQueryWords);
}

}  // namespace
