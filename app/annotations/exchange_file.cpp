#include "app/annotations/exchange_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/small_file.h"

namespace app::exchange {

namespace {

// At most cap + 1 bytes, so a larger file shows it is too large without
// being read whole; only a regular file (a FIFO is never waited on).
bool readCapped(const std::string& path, size_t cap, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? "o arquivo não existe" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "não é um arquivo comum";
  } else {
    char buf[65536];
    while (text.size() <= cap) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return error.empty();
}

// A NUL ends a path where the system reads it: "a\0b" would name "a".
// Such a name is refused whole rather than cut short.
constexpr const char* kNulInName = "o nome do arquivo tem um caractere nulo";

bool hasNul(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace

Bounds boundsOf(const Texts& texts) {
  Bounds b;
  // Copied: the texts may change with the translation while the bounds live.
  std::vector<int32_t> counts;
  for (const auto& chapter : texts.joshua) counts.push_back(chapter.empty() ? 0 : int32_t(chapter.size()) - 1);
  b.verses = [counts](int32_t chapter) {
    return chapter >= 1 && static_cast<size_t>(chapter) <= counts.size() ? counts[size_t(chapter) - 1] : 0;
  };
  return b;
}

std::string exportTo(const Annotations& annotations, const std::string& path) {
  if (path.empty()) return "Exportação falhou: falta o nome do arquivo";
  if (hasNul(path)) return std::string("Exportação falhou: ") + kNulInName;
  std::string error;
  size_t written = 0;
  if (!eng::SmallFile(path).write(write(annotations.all(), &written), error)) return "Exportação falhou: " + error;
  return exportedMessage(written);
}

std::string importFrom(Annotations& annotations, const std::string& path, const Bounds& bounds) {
  if (path.empty()) return refusedMessage("falta o nome do arquivo");
  if (hasNul(path)) return refusedMessage(kNulInName);
  std::string bytes, error;
  if (!readCapped(path, maxFileBytes(bounds), bytes, error)) return refusedMessage(error);
  return importBytes(annotations, bytes, bounds);
}

std::string importBytes(Annotations& annotations, std::string_view bytes, const Bounds& bounds) {
  const Read r = read(bytes, bounds);
  if (!r.ok()) return refusedMessage(r.error);
  const auto [added, changed] = annotations.merge(r.annotations);
  return importedMessage(added, changed, r.skipped);
}

}  // namespace app::exchange
