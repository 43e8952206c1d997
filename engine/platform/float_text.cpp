/*
 * Writes floats as the shortest decimal that reads back the same. shortestDecimal takes the bits
 * apart and has json_number find the digits; the fixed and scientific forms are then laid out from
 * that one result. floatAsDouble repeats floatText's choice between the forms, so the two must
 * change together.
 */
#include "engine/platform/float_text.h"

#include <cmath>
#include <cstring>

#include "engine/platform/json_number.h"

namespace eng {

ShortDecimal shortestDecimal(float f) {
  ShortDecimal r;
  r.negative = std::signbit(f);
  const float a = std::fabs(f);
  if (a == 0.0F) return r;
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const auto biased = static_cast<int>(bits >> 23);
  uint64_t m = bits & 0x7FFFFF;
  if (biased > 0) m |= 0x800000;
  // The value is m * 2^e. For 1.0f the biased exponent is 127 and m is 2^23, so e is -23.
  // Subnormals have no hidden bit and share the exponent -149.
  const int e = biased > 0 ? biased - 150 : -149;
  // A reader rounds ties to even, so an even significand's halfway points
  // read back as it.
  int point = 0;
  // At a power of two the float below is half as far away as the one above, except at the smallest
  // normal, where both gaps are equal.
  const std::string digits = json_number::shortestDigits(m, e, m == 0x800000 && biased > 1, m % 2 == 0, point);
  for (const char c : digits) r.digits = r.digits * 10 + static_cast<uint32_t>(c - '0');
  r.exponent = point - static_cast<int>(digits.size());
  // Zero must be kept out, as 0 % 10 is 0 and the loop would not end.
  while (r.digits != 0 && r.digits % 10 == 0) {
    r.digits /= 10;
    ++r.exponent;
  }
  return r;
}

namespace {

// The digits of a whole float, exactly (below 2^128).
std::string wholeDigits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  __extension__ using Word = unsigned __int128;
  Word v = (bits & 0x7FFFFF) | 0x800000;
  const int e = static_cast<int>((bits >> 23) & 0xFF) - 150;
  // A right shift loses nothing because the float is whole: 10.0f has e = -20, and 10485760 >> 20
  // is 10.
  v = e >= 0 ? v << e : v >> -e;
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return (bits >> 31) ? "-" + out : out;
}

std::string fixedForm(const ShortDecimal& s, float f) {
  if (s.exponent > 0) {
    // A whole number is written with all its digits, as printf's %.0f does:
    // 1e20f is 100000002004087734272, not 1 and twenty zeros.
    return wholeDigits(f);
  }
  std::string digits = std::to_string(s.digits);
  const int n = static_cast<int>(digits.size());
  std::string out = s.negative ? "-" : "";
  if (s.digits == 0 || s.exponent == 0) {
    out += digits;
  } else if (n + s.exponent > 0) {
    // Digits 125 with exponent -1 put the point after 3 - 1 = 2 digits: 12.5.
    out += digits.substr(0, static_cast<size_t>(n + s.exponent));
    out += '.';
    out += digits.substr(static_cast<size_t>(n + s.exponent));
  } else {
    out += "0.";
    // Digits 15 with exponent -6 need 4 zeros after the point: 0.000015.
    out.append(static_cast<size_t>(-(n + s.exponent)), '0');
    out += digits;
  }
  return out;
}

std::string scientificForm(const ShortDecimal& s) {
  const std::string digits = std::to_string(s.digits);
  std::string out = s.negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  const int e10 = s.digits == 0 ? 0 : s.exponent + static_cast<int>(digits.size()) - 1;
  out += e10 < 0 ? "e-" : "e+";
  const std::string mag = std::to_string(e10 < 0 ? -e10 : e10);
  if (mag.size() < 2) out += '0';
  out += mag;
  return out;
}

std::string special(float f) {
  if (std::isnan(f)) return std::signbit(f) ? "-nan" : "nan";
  return f < 0 ? "-inf" : "inf";
}

}  // namespace

std::string floatText(float f) {
  if (!std::isfinite(f)) return special(f);
  const ShortDecimal s = shortestDecimal(f);
  std::string fixed = fixedForm(s, f);
  std::string sci = scientificForm(s);
  // 10000 stays fixed, as 1e+04 is just as long; 100000 becomes 1e+05.
  return sci.size() < fixed.size() ? sci : fixed;
}

std::string floatFixed(float f) {
  if (!std::isfinite(f)) return special(f);
  return fixedForm(shortestDecimal(f), f);
}

double floatAsDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  // The value floatText(f) reads back as: a whole number written in full is
  // f itself; otherwise the shortest digits.
  const ShortDecimal s = shortestDecimal(f);
  // 1e20f is shorter in scientific form, so it goes on to the parse and gives the double 1e20, not
  // f's exact value.
  if (s.exponent > 0 && fixedForm(s, f).size() <= scientificForm(s).size()) return static_cast<double>(f);
  double d = 0;
  (void)json_number::parse(std::to_string(s.digits) + "e" + std::to_string(s.exponent), d);
  // The digits carry no sign, so it is put back here; -0.0f stays negative.
  return s.negative ? -d : d;
}

}  // namespace eng
