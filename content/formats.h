#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/book.h"

// The strings the reader pages show, built from a validated book. Each
// builder checks that it got the book it formats (std::invalid_argument).
namespace content {

// What stands for a verse a translation lacks, wherever the verse would be
// shown ("6 —"): the numbers around it keep their places.
inline constexpr std::string_view kLackingVerse = "\u2014";

// 24 chapter lists. Element 0 is "Josué <c> \n"; element v is
// "<v> <text>  \n", except the book's very last verse, which ends "<text> \n".
// Pure string assembly over already validated texts, so it is cheap enough
// to call at every reader page start.
std::vector<std::vector<std::string>> buildJoshuaChapters(const Book& joshua);

// A reference to chapters of Joshua (1-based), in the header's form:
// "Josué 3 \n" for one (the chapter's element 0), "Josué 3; 5 \n" for more.
std::string joshuaReference(std::span<const int> chapters);

// 12 arrays. Element 0 is "Eclesiastes <c>\n"; element n is "<n> <text> \n",
// except the book's very last verse, which is "<n> <text>\n".
std::vector<std::vector<std::string>> buildEcclesiastesArrays(const Book& ecclesiastes);

// 12 strings, one per chapter: "Daniel <c>\n  \n\n" followed by the verses
// "<n> <text> " joined by "\n\n"; nothing after the last verse, whose
// trailing blank is dropped in the book's last chapter only.
std::vector<std::string> buildDanielChapterEntries(const Book& daniel);

// Verse `verse` of chapter `chapter` (1-based) as chapter lists like those
// above show it: element `verse` of that chapter, or "<verse> —" where the
// lists lack the chapter or the verse (no lists: a translation not at hand).
// Verses of several translations line up by number, never by position.
std::string alignedVerse(const std::vector<std::vector<std::string>>* lists, int chapter, int verse);

// Name of the translation for the home page credit: "Bíblia Livre" for
// BLIVRE, "Tradução Brasileira" for TB, "Almeida 1911" for ALM1911, empty
// for anything else.
std::string_view translationName(std::string_view version);

}  // namespace content
