#include "engine/platform/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

uint32_t pow10(int n) {
  uint32_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Written without a decimal point so that strtof/strtod read it the same in
// every locale.
std::string scientificNoPoint(uint32_t digits, int exponent) {
  return std::to_string(digits) + "e" + std::to_string(exponent);
}

bool readsBackAs(uint32_t digits, int exponent, float f) {
  return std::strtof(scientificNoPoint(digits, exponent).c_str(), nullptr) == f;
}

// The p-digit decimal nearest |f| (printf rounds the exact binary value,
// ties to even), as digits and exponent.
void nearestWithDigits(double a, int p, uint32_t& digits, int& exponent) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
  digits = 0;
  const char* c = buf;
  for (; *c != 'e' && *c != '\0'; ++c)
    if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<uint32_t>(*c - '0');
  const int e10 = *c == 'e' ? std::atoi(c + 1) : 0;
  exponent = e10 - (p - 1);
}

}  // namespace

ShortDecimal shortestDecimal(float f) {
  ShortDecimal r;
  r.negative = std::signbit(f);
  const float a = std::fabs(f);
  if (a == 0.0F) return r;
  // A float needs at most 9 significant digits. At each length the nearest
  // decimal is tried first; just above a power of two the float's rounding
  // interval is lopsided, so the neighbour on the other side may read back
  // when the nearest does not.
  for (int p = 1; p <= 9; ++p) {
    uint32_t d = 0;
    int e = 0;
    nearestWithDigits(static_cast<double>(a), p, d, e);
    if (readsBackAs(d, e, a)) {
      r.digits = d;
      r.exponent = e;
      break;
    }
    const double nearest = std::strtod(scientificNoPoint(d, e).c_str(), nullptr);
    uint32_t od = d;
    int oe = e;
    if (nearest < static_cast<double>(a)) {
      if (++od == pow10(p)) {
        od = pow10(p - 1);
        ++oe;
      }
    } else if (od == pow10(p - 1)) {
      od = pow10(p) - 1;
      --oe;
    } else {
      --od;
    }
    if (readsBackAs(od, oe, a)) {
      r.digits = od;
      r.exponent = oe;
      break;
    }
  }
  while (r.digits != 0 && r.digits % 10 == 0) {
    r.digits /= 10;
    ++r.exponent;
  }
  return r;
}

namespace {

std::string fixedForm(const ShortDecimal& s, float f) {
  if (s.exponent > 0) {
    // A whole number is written with all its digits, as printf's %.0f does:
    // 1e20f is 100000002004087734272, not 1 and twenty zeros.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(f));
    return buf;
  }
  std::string digits = std::to_string(s.digits);
  const int n = static_cast<int>(digits.size());
  std::string out = s.negative ? "-" : "";
  if (s.digits == 0 || s.exponent == 0) {
    out += digits;
  } else if (n + s.exponent > 0) {
    out += digits.substr(0, static_cast<size_t>(n + s.exponent));
    out += '.';
    out += digits.substr(static_cast<size_t>(n + s.exponent));
  } else {
    out += "0.";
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
  if (s.exponent > 0 && fixedForm(s, f).size() <= scientificForm(s).size()) return static_cast<double>(f);
  const double d = std::strtod(scientificNoPoint(s.digits, s.exponent).c_str(), nullptr);
  return s.negative ? -d : d;
}

}  // namespace eng
