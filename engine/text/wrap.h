#pragma once
// The one line-breaking routine behind layout() and measureHeight(): they
// differ only in what they do with each line, so they can never disagree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text/face.h"
#include "engine/text/utf8.h"

namespace eng::text::detail {

inline uint32_t decodeAt(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  return utf8::next(s, i);
}

// Calls sink(begin, end, widthUnits) for each line of s wrapped to limit font
// units. A line always holds at least one non-blank character unless it ends
// at '\n' or at the end of the text, so the loop always makes progress.
// Trailing blanks of a line are left out of its range and width.
template <class Sink>
void wrapLines(const Face& face, int64_t limit, std::string_view s, Sink&& sink) {
  const size_t n = s.size();
  size_t lineStart = 0;
  while (lineStart < n) {
    int64_t pen = 0;                // includes blanks after the last word
    size_t contentEnd = lineStart;  // just past the last non-blank character
    int64_t contentWidth = 0;
    size_t breakEnd = lineStart;  // end of the line if it wraps at the last blank run
    int64_t breakWidth = 0;
    bool canBreak = false;
    size_t wordStart = lineStart;
    bool inBlanks = false;
    CharMetrics prev;
    size_t next = n;   // where the following line starts; n = text done
    bool open = true;  // the text ended inside this line
    size_t i = lineStart;
    while (i < n) {
      const size_t at = i;
      if (s[i] == '\n') {
        sink(lineStart, contentEnd, contentWidth);
        next = i + 1;
        if (next == n) sink(n, n, int64_t{0});  // a final '\n' opens an empty last line
        open = false;
        break;
      }
      const uint32_t cp = decodeAt(s, i);
      const CharMetrics m = face.metrics(cp);
      if (cp == ' ') {
        if (!inBlanks && contentEnd > lineStart) {
          breakEnd = contentEnd;
          breakWidth = contentWidth;
          canBreak = true;
        }
        inBlanks = true;
        pen += face.kern(prev, m) + m.advance;
        prev = m;
        continue;
      }
      if (inBlanks) {
        wordStart = at;
        inBlanks = false;
      }
      const int64_t after = pen + face.kern(prev, m) + m.advance;
      if (after > limit && contentEnd > lineStart) {
        if (canBreak) {
          sink(lineStart, breakEnd, breakWidth);
          next = wordStart;  // the word is measured again from a fresh line
        } else {
          sink(lineStart, contentEnd, contentWidth);  // a word wider than the line
          next = at;
        }
        open = false;
        break;
      }
      pen = after;
      prev = m;
      contentEnd = i;
      contentWidth = pen;
    }
    if (open) sink(lineStart, contentEnd, contentWidth);
    lineStart = next;
  }
}

}  // namespace eng::text::detail
