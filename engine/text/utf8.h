#pragma once
// Small UTF-8 decoder for the text layout, and the one encoder. Invalid input never stops decoding:
// each maximal invalid subsequence becomes one U+FFFD, as browsers do, so the
// same bytes always give the same codepoints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::text::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// Appends cp's UTF-8 bytes as the encoding's arithmetic gives them: what is
// not a scalar value (a surrogate) is not refused, so a test can make
// ill-formed text on purpose.
inline void append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the codepoint starting at s[i] and moves i past it.
// Precondition: i < s.size().
inline uint32_t next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  ++i;
  if (b0 < 0x80) return b0;
  int need = 0;
  uint32_t cp = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kReplacement;  // stray continuation byte or invalid lead byte
  }
  for (int k = 0; k < need; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(s[i]);
    // The offending byte is not consumed: it may start the next sequence.
    if (b < lo || b > hi) return kReplacement;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3Fu);
    ++i;
  }
  return cp;
}

// Where the last codepoint of s starts, with the boundaries next() gives
// (so a backspace removes exactly what one step of decoding read); 0 for an
// empty s.
inline size_t lastStart(std::string_view s) {
  size_t i = 0;
  size_t last = 0;
  while (i < s.size()) {
    last = i;
    next(s, i);
  }
  return last;
}

// The length of the longest beginning a and b share that ends, in both, where
// next() ends a codepoint: what an edit from a to b keeps, so that erasing
// the rest and typing b's rest changes whole characters only.
inline size_t commonStart(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    size_t endA = i;
    size_t endB = i;
    next(a, endA);
    next(b, endB);
    if (endA != endB || a.substr(i, endA - i) != b.substr(i, endB - i)) break;
    i = endA;
  }
  return i;
}

// How many codepoints next() reads in s: the backspaces that erase it.
inline size_t count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) next(s, i);
  return n;
}

// s with each invalid subsequence that next() meets written as U+FFFD, so
// what is kept or sent on is always valid UTF-8.
inline std::string valid(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const uint32_t cp = next(s, i);
    const std::string_view read = s.substr(start, i - start);
    if (cp == kReplacement && read != "\xEF\xBF\xBD")
      out += "\xEF\xBF\xBD";
    else
      out.append(read);
  }
  return out;
}

}  // namespace eng::text::utf8
