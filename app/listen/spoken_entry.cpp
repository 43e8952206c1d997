/*
 * Builds the text spoken for a chapter entry and maps byte ranges of it back to the row's string.
 * The start of the verse text is recorded in both strings, so mapping is a shift from one start to
 * the other.
 */
#include "app/listen/spoken_entry.h"

#include <algorithm>

namespace app::listen {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
}  // namespace

SpokenEntry spokenEntry(const std::string& entry, int chapter, int index, bool sayNumber) {
  SpokenEntry s;
  if (index == 0) {
    s.text = "Josué, capítulo " + std::to_string(chapter);
    return s;
  }
  // "12 text  \n": the number and its blank are not read as part of the text.
  size_t begin = 0;
  while (begin < entry.size() && entry[begin] >= '0' && entry[begin] <= '9') ++begin;
  // One blank at most is skipped here.
  if (begin > 0 && begin < entry.size() && entry[begin] == ' ') ++begin;
  size_t end = entry.size();
  while (end > begin && isBlank(entry[end - 1])) --end;
  if (sayNumber) s.text = "versículo " + std::to_string(index) + ". ";
  s.spokenBegin = static_cast<uint32_t>(s.text.size());
  s.rowBegin = static_cast<uint32_t>(begin);
  s.length = static_cast<uint32_t>(end - begin);
  s.text.append(entry, begin, end - begin);
  return s;
}

std::optional<eng::TextRange> rowRange(const SpokenEntry& s, uint32_t begin, uint32_t end) {
  if (s.length == 0 || end <= begin || begin < s.spokenBegin) return std::nullopt;
  // Cannot wrap: begin was checked against spokenBegin.
  const uint32_t from = begin - s.spokenBegin;
  if (from >= s.length) return std::nullopt;
  const uint32_t to = std::min(end - s.spokenBegin, s.length);
  // For "12 Ora" after "versículo 12. " (15 bytes in UTF-8), spoken bytes 15 to 18 become row
  // bytes 3 to 6.
  return eng::TextRange{s.rowBegin + from, s.rowBegin + to};
}

}  // namespace app::listen
