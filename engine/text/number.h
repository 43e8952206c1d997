#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

// A typed number: a decimal whole number in the signed 32-bit range, with
// blanks (white space) allowed around it and one leading '+' or '-'. Anything
// else (letters, a lone sign, a decimal point, thousands separators, a value
// out of range) is not a number.
std::optional<int32_t> parseInt32(std::string_view text);

}  // namespace eng
