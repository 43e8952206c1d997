#include "engine/text/number.h"

namespace eng {
namespace {

// Length of the blank at the start of s, 0 if none. U+00A0 is accepted because
// phone keyboards and pasted text put it where a space was meant.
size_t blankAt(std::string_view s) {
  if (s.empty()) return 0;
  switch (s[0]) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f': return 1;
    default: break;
  }
  if (s.size() >= 2 && s[0] == '\xC2' && s[1] == '\xA0') return 2;
  return 0;
}

size_t blankBefore(std::string_view s) {
  if (s.empty()) return 0;
  switch (s.back()) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f': return 1;
    default: break;
  }
  if (s.size() >= 2 && s[s.size() - 2] == '\xC2' && s.back() == '\xA0') return 2;
  return 0;
}

}  // namespace

std::optional<int32_t> parseInt32(std::string_view text) {
  for (size_t n; (n = blankAt(text)) != 0;) text.remove_prefix(n);
  for (size_t n; (n = blankBefore(text)) != 0;) text.remove_suffix(n);

  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  // Accumulate the magnitude in 64 bits and stop as soon as it leaves the
  // range, so that arbitrarily long digit strings cannot overflow.
  constexpr int64_t kLimit = int64_t{1} << 31;  // |INT32_MIN|
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  if (magnitude == kLimit) return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

}  // namespace eng
