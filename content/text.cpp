#include "content/text.h"

#include <fstream>
#include <sstream>

#include "content/error.h"

#include <charconv>

namespace content::text {

std::optional<std::size_t> firstInvalidUtf8(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80; // allowed range of the second byte
        unsigned char hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;      // overlong
            if (b == 0xED) hi = 0x9F;      // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;      // overlong
            if (b == 0xF4) hi = 0x8F;      // above U+10FFFF
        } else {
            return i;
        }
        if (i + len > s.size()) return i;
        if (byte(i + 1) < lo || byte(i + 1) > hi) return i;
        for (std::size_t k = 2; k < len; ++k) {
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return i;
        }
        i += len;
    }
    return std::nullopt;
}

std::string_view trimBlanks(std::string_view s)
{
    constexpr std::string_view nbsp = "\xC2\xA0";
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        } else if (s.starts_with(nbsp)) {
            s.remove_prefix(nbsp.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        } else if (s.ends_with(nbsp)) {
            s.remove_suffix(nbsp.size());
        } else {
            break;
        }
    }
    return s;
}

std::optional<int> parsePositive(std::string_view s)
{
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size() || value <= 0) return std::nullopt;
    return value;
}

std::string readFile(const std::filesystem::path& path)
{
    const std::string source = path.string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw ContentError(source + ": file not found");
    if (std::filesystem::is_directory(path, ec)) throw ContentError(source + ": is a directory, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(source + ": cannot be opened for reading");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw ContentError(source + ": read error");
    return bytes.str();
}

} // namespace content::text
