#include "engine/platform/small_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>

#include "engine/platform/private_files.h"

namespace eng {
namespace {

using files::errnoText;
using files::parentDir;

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary is "<file>.tmp-" and six letters or digits (mkostemp's part).
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandom = 6;

bool isTempName(const std::string& name, const std::string& fileBase) {
  const std::string prefix = fileBase + kTempInfix;
  if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
  return true;
}

// A lock on the file's folder: every save holds it shared from creating its
// temporary to renaming it, and the clean-up of killed saves' temporaries
// takes it exclusively, without waiting, so it never removes a live one.
class FolderLock {
 public:
  FolderLock(const std::string& dir, int operation) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, operation) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Removes the temporaries that killed runs left beside the file. A write
// holds a lock on its temporary, so one still being written is left alone;
// links and other users' files are never touched.
void removeOrphanTemps(const std::string& path) {
  const std::string dir = parentDir(path);
  const std::string base = baseName(path);
  // Only while no save is under way (another window's may be): between its
  // temporary's creation and its rename, a live save's temporary looks like
  // a killed one's.
  const FolderLock quiet(dir, LOCK_EX | LOCK_NB);
  if (!quiet.held()) return;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!isTempName(name, base)) continue;
    const std::string full = dir + "/" + name;
    struct stat before {};
    if (::lstat(full.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_uid != ::geteuid()) continue;
    const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat now {};
    struct stat held {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(full.c_str(), &now) == 0 &&
        held.st_ino == now.st_ino && held.st_dev == now.st_dev)
      ::unlink(full.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

bool writeAll(FileCalls& calls, int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = calls.write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most `limit` bytes; false (errno set) on a read error.
bool readUpTo(int fd, size_t limit, std::string& text) {
  char buf[4096];
  while (text.size() < limit) {
    const size_t want = std::min(sizeof buf, limit - text.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> SmallFile::read(std::string& error) {
  removeOrphanTemps(path_);
  // Non-blocking, so a FIFO in the file's place cannot hang the start; it
  // is refused below as not a regular file.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = errnoText(errno);
    return std::nullopt;
  }
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    error = errnoText(errno);
  else if (!S_ISREG(st.st_mode))
    error = "not a regular file";
  else if (!readUpTo(fd, kMaxSize + 1, text))  // one byte more shows it is too large
    error = errnoText(errno);
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return text;
}

std::string SmallFile::keepAside() { return files::keepAside(path_); }

bool SmallFile::write(const std::string& text, std::string& error) {
  const std::string dir = parentDir(path_);
  std::string failedDir;
  int err = 0;
  if (!files::makePrivateDirs(dir, failedDir, err)) {
    error = "cannot create directory " + failedDir + ": " + errnoText(err);
    return false;
  }

  // The folder's lock, shared with other saves, keeps another run's
  // clean-up away from this temporary until it is renamed. An unpredictable
  // name created exclusively: a link planted beside the file is never
  // followed. The temporary's own lock tells clean-ups that do not take the
  // folder's lock that it is in use.
  const FolderLock saving(dir, LOCK_SH);
  std::string tmp = path_ + kTempInfix + std::string(kTempRandom, 'X');
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file in " + dir + ": " + errnoText(errno);
    return false;
  }
  ::flock(fd, LOCK_EX);
  std::string step;
  if (!writeAll(*calls_, fd, text))
    step = "cannot write " + tmp;
  else if (calls_->fsync(fd) != 0)
    step = "cannot sync " + tmp;
  err = errno;
  if (calls_->close(fd) != 0 && step.empty()) {
    step = "cannot close " + tmp;
    err = errno;
  }
  if (step.empty() && calls_->rename(tmp.c_str(), path_.c_str()) != 0) {
    step = "cannot rename " + tmp + " over " + path_;
    err = errno;
  }
  if (!step.empty()) {
    ::unlink(tmp.c_str());
    error = step + ": " + errnoText(err);
    return false;
  }

  // The rename is durable only once the folder's entry is on disk.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dfd >= 0 && calls_->fsync(dfd) == 0;
  err = errno;
  if (dfd >= 0 && calls_->close(dfd) != 0 && synced) {
    synced = false;
    err = errno;
  }
  if (!synced) {
    error = "saved, but cannot sync directory " + dir + ": " + errnoText(err);
    return false;
  }
  return true;
}

}  // namespace eng
