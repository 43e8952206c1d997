/*
 * Filters text one byte at a time, after invalid UTF-8 has been replaced, and counts characters by
 * their first byte, passing over continuation bytes.
 */
#include "app/annotations/kept_text.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace app {

namespace {

bool control(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string keptText(std::string_view typed, size_t maxChars) {
  const std::string valid = eng::text::utf8::valid(typed);
  std::string out;
  out.reserve(valid.size());
  size_t chars = 0;
  for (size_t i = 0; i < valid.size(); ++i) {
    const auto b = static_cast<unsigned char>(valid[i]);
    const bool starts = (b & 0xC0) != 0x80;  // not a continuation byte
    if (b == '\r') {
      // The test reads the count before adding this one: with maxChars 2, "abc" stops at c with a
      // and b kept.
      if (chars++ == maxChars) break;
      out += '\n';
      if (i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
    } else if (!control(b) || b == '\n' || b == '\t') {
      // Continuation bytes skip the count, so a cut falls before a first byte and not inside a
      // character.
      if (starts && chars++ == maxChars) break;
      out += valid[i];
    }
  }
  return out;
}

size_t charCount(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool typeable(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return control(b) && b != '\t' && b != '\n' && b != '\r';
  });
}

}  // namespace app
