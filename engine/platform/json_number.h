#pragma once
// JSON numbers as doubles, exactly, with no C library conversion (strtod and
// printf carry long-double arithmetic that the web page would download):
// every host reads and writes the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::json_number {

// The shortest decimal that reads back as d (of those, the nearest), in
// JSON's forms: "0.5", "100.0", "123456789012345.0", "1e+15", "1.5e-05",
// "0.0001", "-0.0"; "null" for NaN and the infinities, which JSON lacks.
std::string text(double d);

// The double nearest to `number`, ties to even. `number` must be a JSON
// number (-?int(.frac)?([eE][+-]?digits)?); false when it lies beyond a
// double's range (what would round to infinity). Too small a number gives
// zero (or a subnormal), as it rounds.
bool parse(std::string_view number, double& out);

// The shortest digits of m * 2^e whose decimal reads back as it, and of
// those the nearest: value = 0.DIGITS * 10^point. The decimal lies strictly
// between the halfway points to the value's neighbours, or on them too when
// boundsRead (a reader that rounds ties to even reads an even m's halfway
// points as m). lowerCloser: the neighbour below is half as far as the one
// above (m is the least significand of its binade, not the smallest).
std::string shortestDigits(uint64_t m, int e, bool lowerCloser, bool boundsRead, int& point);

}  // namespace eng::json_number
