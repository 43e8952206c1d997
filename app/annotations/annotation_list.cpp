/*
 * Turns annotations and history entries into what the page prints, without touching any page
 * object. kept() picks the rows as indices, cardOf() composes a row's lines, and hasDetail() tells
 * in advance whether there will be a third one, so a card's height can be worked out before the
 * card exists. Nothing is stored between calls.
 */
#include "app/annotations/annotation_list.h"

#include <cctype>
#include <ctime>

#include "app/annotations/highlight_colours.h"
#include "app/annotations/historico.h"

namespace app::annotation_list {

namespace {

// A chosen colour overrides the filter altogether; an unknown filter keeps nothing.
bool keeps(const eng::Annotation& a, int32_t filter, int32_t colour) {
  if (colour != kAnyColour)
    return a.key.kind == eng::AnnotationKind::Highlight && highlightIndex(a.colour) == static_cast<size_t>(colour);
  switch (filter) {
    case kHighlights: return a.key.kind == eng::AnnotationKind::Highlight;
    case kNotes: return a.key.kind == eng::AnnotationKind::Note;
    case kBookmarks: return a.key.kind == eng::AnnotationKind::Bookmark;
    case kAll: return true;
    default: return false;
  }
}

std::string firstLine(const std::string& s) {
  const size_t end = s.find_first_of("\r\n");
  return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

std::vector<size_t> kept(const std::vector<eng::Annotation>& all, int32_t filter, int32_t colour) {
  std::vector<size_t> out;
  // History rows come from another list, so indices into the annotations would be meaningless
  // here.
  if (filter == kHistory) return out;
  for (size_t i = 0; i < all.size(); ++i)
    if (keeps(all[i], filter, colour)) out.push_back(i);
  return out;
}

// Drops leading digits and blanks in whatever mix, then trailing blanks: "12 E disse " gives "E
// disse", and a row of digits alone gives "".
std::string verseText(const std::string& row) {
  size_t b = 0;
  while (b < row.size() &&
         (std::isdigit(static_cast<unsigned char>(row[b])) || std::isspace(static_cast<unsigned char>(row[b]))))
    ++b;
  size_t e = row.size();
  while (e > b && std::isspace(static_cast<unsigned char>(row[e - 1]))) --e;
  return row.substr(b, e - b);
}

// Must agree with the detail cardOf() fills in: the page sizes its cards from this answer.
bool hasDetail(const eng::Annotation& a) {
  return a.key.kind != eng::AnnotationKind::Highlight && !firstLine(a.text).empty();
}

Card cardOf(const eng::Annotation& a, const std::string& verse) {
  Card c;
  c.reference = "Josu\u00e9 " + std::to_string(a.key.verse.chapter) + ":" + std::to_string(a.key.verse.verse);
  c.first = verse.empty() ? "\u2014" : verse;  // a verse this translation lacks shows its dash
  switch (a.key.kind) {
    case eng::AnnotationKind::Highlight: c.reference += " \u00b7 destaque " + a.colour; break;
    case eng::AnnotationKind::Note:
      c.reference += " \u00b7 nota";
      c.detail = firstLine(a.text);
      break;
    case eng::AnnotationKind::Bookmark:
      c.reference += " \u00b7 marcador";
      c.detail = firstLine(a.text);
      break;
  }
  return c;
}

Card cardOf(const eng::HistoryEntry& h, const std::string& translationName) {
  Card c;
  c.reference = "Josu\u00e9 " + std::to_string(h.chapter) + " \u00b7 " + translationName;
  // opened is in milliseconds, time_t in seconds.
  const std::time_t t = static_cast<std::time_t>(h.opened / 1000);
  std::tm local{};
  char when[32] = "";
  if (localtime_r(&t, &local)) std::strftime(when, sizeof when, "%d/%m %H:%M", &local);
  // A row of 0 or less reads as the chapter's beginning.
  const int32_t row = historico::placeOf(h.position).verse;
  c.first =
      std::string(when) + (row > 0 ? " \u00b7 no vers\u00edculo " + std::to_string(row) : " \u00b7 do in\u00edcio");
  return c;
}

std::string countText(size_t count, int32_t filter) {
  struct Words {
    const char *none, *one, *many;
  };
  // Indexed by the Filter value, so the rows must keep the enum's order; a value outside it is
  // worded as kAll.
  static constexpr Words kWords[] = {
      {"nenhuma anota\u00e7\u00e3o", "anota\u00e7\u00e3o", "anota\u00e7\u00f5es"},
      {"nenhum destaque", "destaque", "destaques"},
      {"nenhuma nota", "nota", "notas"},
      {"nenhum marcador", "marcador", "marcadores"},
      {"nenhum cap\u00edtulo lido", "cap\u00edtulo lido", "cap\u00edtulos lidos"},
  };
  const Words& w = kWords[filter >= kAll && filter <= kHistory ? filter : kAll];
  if (count == 0) return w.none;
  return std::to_string(count) + " " + (count == 1 ? w.one : w.many);
}

}  // namespace app::annotation_list
