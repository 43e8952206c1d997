#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Small text helpers shared by the book and hymnal readers.
namespace content::text {

// Byte offset of the first byte that does not belong to well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF count as
// ill-formed), or nullopt when the whole text is valid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view s);

// Removes ASCII blanks and tabs and U+00A0 (no-break space) from both ends.
// Source texts carry stray padding of all three kinds.
std::string_view trimBlanks(std::string_view s);

// Content files are a few hundred kilobytes; far larger ones are not ours.
inline constexpr long long kMaxFileSize = 16LL << 20;

// The whole file as bytes; throws ContentError naming the file and the
// system's reason when it is missing, unreachable (a link loop, a directory
// without permission), not a regular file (a directory, FIFO or device;
// never waited on), over kMaxFileSize or unreadable.
std::string readFile(const std::string& path);

// Parses a positive decimal number with nothing around it; nullopt otherwise.
std::optional<int> parsePositive(std::string_view s);

}  // namespace content::text
