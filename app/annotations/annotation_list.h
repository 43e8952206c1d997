#pragma once
// What the page "Anotações" lists, apart from how it is drawn: the rows a
// filter keeps, in book order (the history newest first), and the lines each
// card shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/annotations.h"

namespace app::annotation_list {

enum Filter : int32_t { kAll = 0, kHighlights = 1, kNotes = 2, kBookmarks = 3, kHistory = 4 };
inline constexpr int32_t kAnyColour = -1;

// The annotations a filter keeps, as indices into `all` (book order kept).
// A colour keeps highlights of that colour only.
std::vector<size_t> kept(const std::vector<eng::Annotation>& all, int32_t filter, int32_t colour);

struct Card {
  std::string reference;  // "Josué 3:2 · destaque amarelo"
  std::string first;      // the verse's first words
  std::string detail;     // the note's first line, the bookmark's label; "" for none
};
// Whether its card has a third line (a note's first line, a bookmark's
// label), as cardOf gives it.
bool hasDetail(const eng::Annotation& a);

// `verse` is the verse's text as the reader shows it ("" when the
// translation lacks it).
Card cardOf(const eng::Annotation& a, const std::string& verse);

// "Josué 5 · Bíblia Livre", "26/12 08:12 · no versículo 12" (local time).
Card cardOf(const eng::HistoryEntry& h, const std::string& translationName);

// A verse's text without its number and the blanks around it.
std::string verseText(const std::string& row);

// "12 anotações", "1 marcador", "nenhuma nota", "3 capítulos lidos".
std::string countText(size_t count, int32_t filter);

}  // namespace app::annotation_list
