/*
 * Creates folders with mode 0700 and moves a damaged file to a free name beside it, with small
 * helpers for error texts and parent folders.
 */
#include "engine/platform/private_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng::files {

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string parentDir(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makePrivateDirs(const std::string& dir, std::string& failed, int& err) {
  size_t pos = 0;
  // Makes each prefix in turn, parents first: "/a/b" gives "" (skipped), "/a" and "/a/b". A folder
  // that already exists is accepted and keeps its mode.
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    const std::string prefix = dir.substr(0, next);
    pos = next + 1;
    if (prefix.empty() || prefix == "." || prefix == "..") continue;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      failed = prefix;
      err = errno;
      return false;
    }
  }
  return true;
}

std::string keepAside(const std::string& path) {
  for (int n = 1; n < 100000; ++n) {
    std::string candidate = path + ".damaged-" + std::to_string(n);
    // link() never replaces an existing name, so a kept copy is never lost.
    if (::link(path.c_str(), candidate.c_str()) == 0) {
      ::unlink(path.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    // Filesystems without hard links: check, then rename.
    struct stat st {};
    // rename() would replace an existing file, so a taken name is skipped first. lstat also counts
    // a dangling symlink as taken, and any error but ENOENT gives up.
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (errno == ENOENT && ::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
    return "";
  }
  return "";
}

}  // namespace eng::files
