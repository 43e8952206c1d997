/*
 * Records what the app shares, copies and opens through LineFile, which sends each line straight
 * to a descriptor with no buffer of its own.
 */
#include "hosts/headless/recorders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/json.h"

namespace headless {

LineFile::~LineFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineFile::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

void LineFile::write(const std::string& line) {
  if (fd_ < 0) return;
  const std::string bytes = line + '\n';
  size_t done = 0;
  // The system may take only part of a line, so the loop goes on from what was accepted. An
  // interrupted call is retried; another error drops the rest silently.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool RecordingShareSheet::share(const eng::ShareRequest& request) {
  ++count_;
  // Newlines inside the text are escaped, keeping one record a line, and invalid UTF-8 is replaced
  // instead of throwing.
  file_.write(eng::Json(request.text).dump(-1, ' ', false, eng::Json::error_handler_t::replace));
  return true;
}

bool RecordingClipboard::copy(const std::string& text) {
  file_.write(eng::Json(text).dump(-1, ' ', false, eng::Json::error_handler_t::replace));
  return true;
}

bool RecordingUrlOpener::open(const std::string& url) {
  file_.write(url);
  return true;
}

}  // namespace headless
