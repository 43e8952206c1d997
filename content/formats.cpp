/*
 * Lays out validated books as the exact strings to be shown, blanks and line ends included. Joshua
 * and Ecclesiastes share buildLists, which puts a header at index 0 so that a verse's number is
 * also its index; alignedVerse relies on that. Daniel becomes one string per chapter instead. Both
 * layouts write verses through verseString, which puts a dash where the text is empty.
 */
#include "content/formats.h"

#include <stdexcept>

namespace content {
namespace {

// Compares the code and the number of chapters only; the verse counts are taken as the loader left
// them.
void expectBook(const Book& book, std::string_view code) {
  if (book.code != code || book.chapters.size() != verseCounts(code).size()) {
    throw std::invalid_argument("expected the book " + std::string(code) + ", got " + book.code);
  }
}

// Number 6 with an empty text and the tail " \n" gives "6 — \n": a lacking verse keeps the same
// tail as the others.
std::string verseString(std::size_t number, const std::string& text, std::string_view tail) {
  const std::string_view shown = text.empty() ? kLackingVerse : std::string_view(text);
  std::string s = std::to_string(number);
  s.reserve(s.size() + 1 + shown.size() + tail.size());
  s += ' ';
  s += shown;
  s += tail;
  return s;
}

// Shared shape of the two list formats: header, then one string per verse,
// the book's final verse getting its own ending.
std::vector<std::vector<std::string>> buildLists(const Book& book, std::string_view headerPrefix,
                                                 std::string_view headerSuffix, std::string_view verseTail,
                                                 std::string_view lastVerseTail) {
  std::vector<std::vector<std::string>> lists;
  lists.reserve(book.chapters.size());
  for (std::size_t c = 0; c < book.chapters.size(); ++c) {
    const auto& verses = book.chapters[c];
    const bool lastChapter = c + 1 == book.chapters.size();
    std::vector<std::string> list;
    list.reserve(verses.size() + 1);
    list.push_back(std::string(headerPrefix) + std::to_string(c + 1) + std::string(headerSuffix));
    for (std::size_t v = 0; v < verses.size(); ++v) {
      // True once per book: for Joshua, at verse 33 of chapter 24. The last verses of earlier
      // chapters keep the ordinary tail.
      const bool last = lastChapter && v + 1 == verses.size();
      list.push_back(verseString(v + 1, verses[v], last ? lastVerseTail : verseTail));
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

}  // namespace

// Shared by the chapter lists and joshuaReference, so that a reference to one chapter equals that
// chapter's header byte for byte.
constexpr std::string_view kJoshuaHeaderPrefix = "Josu\u00e9 ";
constexpr std::string_view kJoshuaHeaderSuffix = " \n";

std::vector<std::vector<std::string>> buildJoshuaChapters(const Book& joshua) {
  expectBook(joshua, kJoshua);
  return buildLists(joshua, kJoshuaHeaderPrefix, kJoshuaHeaderSuffix, "  \n", " \n");
}

// The numbers are written as given, without sorting or a range check. An empty span leaves just
// the prefix and the suffix.
std::string joshuaReference(std::span<const int> chapters) {
  std::string s(kJoshuaHeaderPrefix);
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    if (i > 0) s += "; ";
    s += std::to_string(chapters[i]);
  }
  s += kJoshuaHeaderSuffix;
  return s;
}

std::vector<std::vector<std::string>> buildEcclesiastesArrays(const Book& ecclesiastes) {
  expectBook(ecclesiastes, kEcclesiastes);
  return buildLists(ecclesiastes, "Eclesiastes ", "\n", " \n", "\n");
}

std::vector<std::string> buildDanielChapterEntries(const Book& daniel) {
  expectBook(daniel, kDaniel);
  std::vector<std::string> entries;
  entries.reserve(daniel.chapters.size());
  for (std::size_t c = 0; c < daniel.chapters.size(); ++c) {
    const auto& verses = daniel.chapters[c];
    const bool lastChapter = c + 1 == daniel.chapters.size();
    std::string entry = "Daniel " + std::to_string(c + 1) + "\n  \n\n";
    for (std::size_t v = 0; v < verses.size(); ++v) {
      // The separator goes before a verse, not after it, so the first follows the heading directly
      // and nothing trails the last.
      if (v > 0) entry += "\n\n";
      const bool last = lastChapter && v + 1 == verses.size();
      // In chapters 1 to 11 the last verse still ends in a blank; only that of chapter 12 has no
      // tail.
      entry += verseString(v + 1, verses[v], last ? "" : " ");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The lower bounds are tested before the casts, since a negative number would turn into a huge
// index. Verse 0 gives "0 —" and not the header. A chapter of 18 verses has 19 elements, so verse
// 18 is found and 19 gets the dash. That fallback carries no trailing blank or line end, unlike
// the list elements.
std::string alignedVerse(const std::vector<std::vector<std::string>>* lists, int chapter, int verse) {
  if (lists && chapter >= 1 && static_cast<std::size_t>(chapter) <= lists->size()) {
    const auto& list = (*lists)[static_cast<std::size_t>(chapter) - 1];
    if (verse >= 1 && static_cast<std::size_t>(verse) < list.size()) return list[static_cast<std::size_t>(verse)];
  }
  return std::to_string(verse) + " " + std::string(kLackingVerse);
}

// The match is exact, case included. The views point at string literals, so they stay valid; a
// version added to kVersions needs its own line here, or its name comes back empty.
std::string_view translationName(std::string_view version) {
  if (version == "BLIVRE") return "B\u00edblia Livre";
  if (version == "TB") return "Tradu\u00e7\u00e3o Brasileira";
  if (version == "ALM1911") return "Almeida 1911";
  return {};
}

}  // namespace content
