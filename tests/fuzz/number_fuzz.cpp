// The typed-number parser against a plain reference: trim the blanks
// (including U+00A0), one optional sign, decimal digits, 32-bit range.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/number.h"

namespace {

bool blank(std::string_view s, size_t at, size_t& len) {
  const char c = s[at];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
    len = 1;
    return true;
  }
  if (c == '\xC2' && at + 1 < s.size() && s[at + 1] == '\xA0') {
    len = 2;
    return true;
  }
  return false;
}

std::optional<int32_t> reference(std::string_view s) {
  size_t len = 0;
  while (!s.empty() && blank(s, 0, len)) s.remove_prefix(len);
  for (;;) {
    if (!s.empty() && blank(s, s.size() - 1, len)) {
      s.remove_suffix(1);
    } else if (s.size() >= 2 && s[s.size() - 2] == '\xC2' && s.back() == '\xA0') {
      s.remove_suffix(2);
    } else {
      break;
    }
  }
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Leading zeros do not change the value; the rest must fit in 11 digits.
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  if (s.size() > 11) return std::nullopt;
  long long v = std::stoll(std::string(s));
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (eng::parseInt32(text) != reference(text)) __builtin_trap();
  return 0;
}
