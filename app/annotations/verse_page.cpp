/*
 * Turns a verse key, with its zero-based chapter, into a store reference, a title and a short
 * excerpt, and tells the note and bookmark pages when typing has rested.
 */
#include "app/annotations/verse_page.h"

#include "app/annotations/annotations.h"
#include "app/state/texts.h"
#include "engine/core/engine.h"

namespace app::verse_page {

eng::VerseRef refOf(const VerseKey& verse) { return {Annotations::kBook, verse.chapter + 1, verse.row}; }

std::string reference(const VerseKey& verse) {
  return "Josu\u00e9 " + std::to_string(verse.chapter + 1) + ":" + std::to_string(verse.row);
}

std::string firstWords(eng::Engine& e, const VerseKey& verse, size_t words) {
  const auto& chapters = e.service<Texts>().joshua;
  if (verse.chapter < 0 || static_cast<size_t>(verse.chapter) >= chapters.size()) return "";
  const auto& list = chapters[static_cast<size_t>(verse.chapter)];
  if (verse.row < 1 || static_cast<size_t>(verse.row) >= list.size()) return "";
  std::string_view s = list[static_cast<size_t>(verse.row)];
  // The verse string starts with its number and a blank.
  if (const size_t blank = s.find(' '); blank != std::string_view::npos) s.remove_prefix(blank + 1);
  std::string out;
  size_t taken = 0;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) ++i;
    if (i >= s.size()) break;
    // Reached only when a further word exists: with words at 2, "a b c" gives "a b…" while "a b"
    // stays whole.
    if (taken == words) return out + "\u2026";
    const size_t end = s.find_first_of(" \n", i);
    if (!out.empty()) out += ' ';
    // On a last word with no blank after it, end is npos, and substr clamps the huge length to the
    // end.
    out += s.substr(i, end - i);
    ++taken;
    i = end == std::string_view::npos ? s.size() : end;
  }
  return out;
}

// A change restarts the wait; once kRest has passed the answer stays true each frame until the
// text changes or counts as kept.
bool Typing::due(const std::string& now, float dt) {
  if (now != last_) {
    last_ = now;
    rest_ = 0;
    return false;
  }
  if (now == kept_) return false;
  rest_ += dt;
  return rest_ >= kRest;
}

}  // namespace app::verse_page
