/*
 * Checks and trims content text, parses positive numbers and loads whole files. The number parser
 * answers bad input with an empty optional, while for the UTF-8 check an empty optional means the
 * text is valid. The file reader throws instead; it opens first and inspects the open descriptor
 * afterwards, so the checks and the reads concern the same file even if the path is replaced
 * meanwhile.
 */
#include "content/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "content/error.h"

namespace content::text {

std::optional<std::size_t> firstInvalidUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80;  // allowed range of the second byte
    unsigned char hi = 0xBF;
    // C0 and C1 could only begin overlong forms and F5 to FF code points too high, so they reach
    // the last branch together with stray continuation bytes (80 to BF).
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;  // overlong
      if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;  // overlong
      if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    // Must precede the reads below, which would otherwise run past the end; a sequence cut short
    // is reported at its first byte.
    if (i + len > s.size()) return i;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return i;
    }
    i += len;
  }
  return std::nullopt;
}

std::string_view trimBlanks(std::string_view s) {
  constexpr std::string_view nbsp = "\xC2\xA0";
  // Blanks and no-break spaces may alternate, so each round takes one of either until neither is
  // in front.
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

std::optional<int> parsePositive(std::string_view s) {
  // from_chars takes a leading minus, so the first character must be a digit. "007" gives 7; "12a"
  // stops early, "0" is not positive and "2147483648" overflows int, so those three give nullopt.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end != s.data() + s.size() || value <= 0) return std::nullopt;
  return value;
}

std::string readFile(const std::string& path) {
  const std::string& source = path;
  // Non-blocking, so a FIFO in a book's place cannot hang the start; it is
  // refused below as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, since building the message could change errno.
    const int err = errno;
    if (err == ENOENT) throw ContentError(source + ": file not found");
    throw ContentError(source + ": cannot be opened: " + std::strerror(err));
  }
  // Closes the descriptor on each way out, the throws below included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ContentError(source + ": cannot be read: " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw ContentError(source + ": is a directory, not a file");
  if (!S_ISREG(st.st_mode)) throw ContentError(source + ": not a regular file");
  if (st.st_size > kMaxFileSize) {
    throw ContentError(source + ": " + std::to_string(st.st_size) + " bytes, larger than the " +
                       std::to_string(kMaxFileSize) + " a content file may have");
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ContentError(source + ": read error: " + std::strerror(errno));
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (bytes.size() > static_cast<std::size_t>(kMaxFileSize)) {
      throw ContentError(source + ": larger than the " + std::to_string(kMaxFileSize) +
                         " bytes a content file may have");
    }
  }
  return bytes;
}

}  // namespace content::text
