/*
 * Splits and joins '/'-separated paths as text, and asks the system what lies at them. stem() cuts
 * off exactly what extension() finds in the last part, so the two joined give that part back.
 * exists() and isDirectory() turn every stat failure into false; only list() says why it failed.
 */
#include "engine/platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace eng::paths {

std::string join(std::string_view dir, std::string_view name) {
  if (dir.empty() || isAbsolute(name)) return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string parent(std::string_view p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(p.substr(0, slash));
}

namespace {
std::string_view lastPart(std::string_view p) {
  const size_t slash = p.rfind('/');
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}
}  // namespace

std::string_view extension(std::string_view name) {
  const std::string_view last = lastPart(name);
  const size_t dot = last.rfind('.');
  // A dot at index 0 is a hidden file's name, not an extension; ".." has its last dot at index 1,
  // so it needs its own test.
  if (dot == std::string_view::npos || dot == 0 || last == "..") return {};
  return last.substr(dot);
}

std::string_view stem(std::string_view name) {
  const std::string_view last = lastPart(name);
  return last.substr(0, last.size() - extension(last).size());
}

bool exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

bool isDirectory(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool list(const std::string& dir, std::vector<std::string>& names, std::string& error) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    error = dir + ": cannot open the folder: " + std::strerror(errno);
    return false;
  }
  names.clear();
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // starts at 0.
  errno = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    error = dir + ": cannot read the folder: " + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace eng::paths
