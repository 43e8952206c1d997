#pragma once
// Floats as text: the shortest decimal that reads back as the same float,
// the form std::to_chars gives. Not every standard library has floating-point
// to_chars (the web build's does not), so every host uses this one and writes
// the same bytes.
#include <cstdint>
#include <string>

namespace eng {

// value = digits * 10^exponent, with the fewest digits that read back as the
// float (and of those the nearest to it); digits never end in 0 unless 0.
struct ShortDecimal {
  bool negative = false;
  uint32_t digits = 0;
  int exponent = 0;
};

// f must be finite.
ShortDecimal shortestDecimal(float f);

// As std::to_chars(buf, end, f): fixed or scientific ("1e+10", "1.5e-05"),
// whichever is shorter, fixed on a tie; "nan", "-nan", "inf", "-inf".
std::string floatText(float f);

// The same digits in plain fixed notation, never an exponent ("0.00001",
// "10000000000"): as std::to_chars(buf, end, f, std::chars_format::fixed).
std::string floatFixed(float f);

// The double nearest the shortest decimal (0.1f gives the double 0.1), for
// writers that print doubles; NaN and the infinities pass through.
double floatAsDouble(float f);

}  // namespace eng
