#include "engine/platform/prefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>
#include "engine/platform/float_text.h"

namespace eng {
namespace {

// One JSON flavour for reading and writing: each compiled flavour costs the
// web page its own parser and serialiser.
using json = nlohmann::ordered_json;

constexpr int kVersion = 1;
// A preferences file is a few hundred bytes; anything far larger is not ours.
constexpr off_t kMaxFileSize = 1 << 20;

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string quoted(const std::string& s) { return json(s).dump(); }

std::string parentDir(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p with mode 0700: the store is private to the user.
bool makeDirs(const std::string& dir, std::string& failed, int& err) {
  std::string prefix;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    prefix = dir.substr(0, next);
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

std::string baseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary is "<store>.tmp-" and six letters or digits (mkostemp's part).
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandom = 6;

bool isTempName(const std::string& name, const std::string& storeBase) {
  const std::string prefix = storeBase + kTempInfix;
  if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
  return true;
}

// Removes the temporaries that killed runs left beside the store. A flush
// holds a lock on its temporary, so one still being written is left alone;
// links and other users' files are never touched.
void removeOrphanTemps(const std::string& storePath) {
  const std::string dir = parentDir(storePath);
  const std::string base = baseName(storePath);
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

nlohmann::ordered_json floatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // The shortest float text is the readable choice, but it is read back as a
  // double and then rounded to float; keep it only if that gives f again.
  const double d = floatAsDouble(f);
  if (static_cast<float>(d) == f) return d;
  return static_cast<double>(f);
}

std::optional<float> floatFromJson(const json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // Shortest text for FLT_MAX reads back slightly above it; only what would
  // round to infinity (from FLT_MAX plus half an ulp on) is out of range.
  constexpr double kFloatOverflow = 0x1.ffffffp+127;
  if (!std::isfinite(d) || std::fabs(d) >= kFloatOverflow) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> intFromJson(const json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// what() is "[json.exception.parse_error.101] parse error at line..";
// the bracketed tag means nothing to a reader of the log.
std::string withoutTag(std::string what) {
  if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  return what;
}

// Checks the document and fills out; returns "" or what is wrong and where.
std::string decode(const json& doc, const std::string& format, std::map<std::string, std::variant<int, float>>& out) {
  if (!doc.is_object()) return "the top level is not a JSON object";
  const auto tag = doc.find("format");
  if (tag == doc.end() || !tag->is_string() || *tag != format) return "member \"format\" is not \"" + format + "\"";
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || *version != kVersion)
    return "member \"version\" is not " + std::to_string(kVersion);
  const auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "member \"values\" is not an object";
  // Checked in key order, so the first fault named does not depend on how
  // the file happens to order its members.
  std::vector<std::pair<const std::string*, const json*>> members;
  members.reserve(values->size());
  for (auto it = values->begin(); it != values->end(); ++it) members.emplace_back(&it.key(), &it.value());
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
  for (const auto& [keyRef, entryRef] : members) {
    const std::string& key = *keyRef;
    const json& entry = *entryRef;
    const std::string where = "values." + quoted(key);
    if (!entry.is_object() || entry.size() != 1) return where + " is not {\"int\": n} or {\"float\": x}";
    if (const auto i = entry.find("int"); i != entry.end()) {
      const auto v = intFromJson(*i);
      if (!v) return where + ".int is not a 32-bit integer";
      out[key] = *v;
    } else if (const auto f = entry.find("float"); f != entry.end()) {
      const auto v = floatFromJson(*f);
      if (!v) return where + ".float is not a float";
      out[key] = *v;
    } else {
      return where + " is not {\"int\": n} or {\"float\": x}";
    }
  }
  return "";
}

}  // namespace

Preferences::Preferences(std::string path, std::string format)
    : path_(std::move(path)), format_(std::move(format)), calls_(&FileCalls::system()) {
  load();
}

Preferences::Preferences(std::unique_ptr<PrefsStorage> storage, std::string format)
    : path_(storage->name()), storage_(std::move(storage)), format_(std::move(format)), calls_(&FileCalls::system()) {
  loadFrom(*storage_);
}

void Preferences::loadFrom(PrefsStorage& storage) {
  std::string readError;
  const std::optional<std::string> text = storage.read(readError);
  if (!readError.empty()) {
    error_ = path_ + ": cannot read preferences: " + readError + "; starting empty";
    return;
  }
  if (!text) return;
  const std::string problem = decodeText(*text);
  if (problem.empty()) return;
  values_.clear();
  const std::string aside = storage.keepAside();
  error_ = path_ + ": damaged preferences: " + problem + "; ";
  if (!aside.empty()) {
    error_ += "kept as " + aside + "; starting empty";
  } else {
    damagedInPlace_ = true;
    error_ += "could not move it aside, left in place; starting empty";
  }
}

std::string Preferences::decodeText(const std::string& text) {
  if (text.empty()) return "file is empty";
  // The JSON reader would stop at a NUL and ignore the rest of the text.
  if (const auto nul = text.find('\0'); nul != std::string::npos) return "NUL byte at byte " + std::to_string(nul);
  try {
    // Read through a view, as every JSON text is, so one parser is compiled.
    return decode(json::parse(std::string_view(text)), format_, values_);
  } catch (const json::parse_error& e) {
    return "not valid JSON (byte " + std::to_string(e.byte) + ": " + withoutTag(e.what()) + ")";
  } catch (const json::exception& e) {  // a number beyond double, and the like
    return "not valid JSON (" + withoutTag(e.what()) + ")";
  }
}

void Preferences::load() {
  removeOrphanTemps(path_);
  // Non-blocking, so a FIFO in the store's place cannot hang the start; it
  // is refused below as not a regular file.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error_ = path_ + ": cannot read preferences: " + errnoText(errno) + "; starting empty";
    return;
  }
  std::string text;
  std::string problem;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = path_ + ": cannot read preferences: " + errnoText(errno) + "; starting empty";
  } else if (!S_ISREG(st.st_mode)) {
    error_ = path_ + ": cannot read preferences: not a regular file; starting empty";
  } else if (st.st_size > kMaxFileSize) {
    problem = "file is " + std::to_string(st.st_size) + " bytes, too large";
  } else {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = path_ + ": cannot read preferences: " + errnoText(errno) + "; starting empty";
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMaxFileSize)) {
        problem = "file is too large";
        break;
      }
    }
  }
  ::close(fd);
  if (!error_.empty()) return;

  if (problem.empty()) problem = decodeText(text);
  if (problem.empty()) return;

  values_.clear();
  const std::string aside = moveAside();
  error_ = path_ + ": damaged preferences file: " + problem + "; ";
  if (!aside.empty()) {
    error_ += "kept as " + aside + "; starting empty";
  } else {
    damagedInPlace_ = true;
    error_ += "could not move it aside, left in place; starting empty";
  }
}

std::string Preferences::moveAside() {
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = path_ + ".damaged-" + std::to_string(n);
    // link() never replaces an existing name, so a kept copy is never lost.
    if (::link(path_.c_str(), candidate.c_str()) == 0) {
      ::unlink(path_.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    // Filesystems without hard links: check, then rename.
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (errno == ENOENT && ::rename(path_.c_str(), candidate.c_str()) == 0) return candidate;
    return "";
  }
  return "";
}

int Preferences::getInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float Preferences::getFloat(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0F;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0F;
}

void Preferences::setInt(const std::string& key, int value) { values_[key] = value; }
void Preferences::setFloat(const std::string& key, float value) { values_[key] = value; }
bool Preferences::has(const std::string& key) const { return values_.count(key) != 0; }
void Preferences::deleteAll() { values_.clear(); }

std::optional<std::string> Preferences::encode(const std::string& failPrefix) {
  // ordered_json keeps the members in the documented order.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value))
      values[key] = {{"int", *i}};
    else
      values[key] = {{"float", floatToJson(std::get<float>(value))}};
  }
  nlohmann::ordered_json doc;
  doc["format"] = format_;
  doc["version"] = kVersion;
  doc["values"] = std::move(values);
  try {
    return doc.dump() + "\n";
  } catch (const nlohmann::ordered_json::type_error& e) {  // a key that is not valid UTF-8
    error_ = failPrefix + e.what();
    return std::nullopt;
  }
}

bool Preferences::flush() {
  const std::string failPrefix = path_ + ": cannot save preferences: ";
  if (damagedInPlace_) {
    if ((storage_ ? storage_->keepAside() : moveAside()).empty()) {
      error_ = failPrefix + "the damaged file could not be moved aside";
      return false;
    }
    damagedInPlace_ = false;
  }

  const std::optional<std::string> encoded = encode(failPrefix);
  if (!encoded) return false;
  const std::string& text = *encoded;
  if (storage_) {
    std::string writeError;
    if (!storage_->write(text, writeError)) {
      error_ = failPrefix + writeError;
      return false;
    }
    error_.clear();
    return true;
  }

  const std::string dir = parentDir(path_);
  std::string failedDir;
  int err = 0;
  if (!makeDirs(dir, failedDir, err)) {
    error_ = failPrefix + "cannot create directory " + failedDir + ": " + errnoText(err);
    return false;
  }

  // An unpredictable name created exclusively: a link planted beside the
  // store is never followed. The lock tells a starting run's clean-up that
  // this temporary is in use.
  std::string tmp = path_ + kTempInfix + std::string(kTempRandom, 'X');
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error_ = failPrefix + "cannot create a temporary file in " + dir + ": " + errnoText(errno);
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
    step = "cannot rename " + tmp + " over the store";
    err = errno;
  }
  if (!step.empty()) {
    ::unlink(tmp.c_str());
    error_ = failPrefix + step + ": " + errnoText(err);
    return false;
  }

  // The rename is durable only once the directory entry is on disk.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = dfd >= 0 && calls_->fsync(dfd) == 0;
  err = errno;
  if (dfd >= 0 && calls_->close(dfd) != 0 && synced) {
    synced = false;
    err = errno;
  }
  if (!synced) {
    error_ = failPrefix + "saved, but cannot sync directory " + dir + ": " + errnoText(err);
    return false;
  }
  error_.clear();
  return true;
}

}  // namespace eng
