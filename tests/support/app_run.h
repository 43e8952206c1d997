#pragma once
// Runs the app headless, in-process, on a generated test book, the way the
// command-line host does, and collects what it printed and recorded.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/test_book.h"

namespace testsupport {

struct RunResult {
  int status = -1;
  std::vector<std::string> out;  // stdout lines (page, dump)
  std::string err;
  std::vector<std::string> log;        // log.txt
  std::vector<std::string> diag;       // diagnostics.txt
  std::vector<std::string> shares;     // shares.txt (JSON strings)
  std::vector<std::string> urls;       // urls.txt
  std::vector<std::string> ads;        // ads.txt, when the host writes one
  std::vector<std::string> speech;     // speech.txt: when each verse and word was heard
  std::filesystem::path speechWav;     // speech.wav: what was heard
  std::vector<std::string> clipboard;  // clipboard.txt (JSON strings)
  std::vector<std::string> notices;    // notices.txt: the toasts shown
  // The dumped objects (stdout lines that are objects with a "name").
  std::vector<nlohmann::json> dumped() const;
  // The last dumped object of that name.
  nlohmann::json object(const std::string& name) const;
  // Every dump of the object of that name, in order.
  std::vector<nlohmann::json> dumps(const std::string& name) const;
  // What the last dump of that object printed below it, depth first: the
  // rows of a panel. Stops where that dump ends.
  std::vector<nlohmann::json> below(const std::string& name) const;
};

struct RunOptions {
  std::optional<std::string> page;
  int fps = 60;
  std::optional<uint32_t> shuffleSeed;
  std::optional<std::string> version;
  float canvasHeight = 1280;                                 // the headless host's --canvas 800xH
  std::optional<std::pair<int, int>> screen = std::nullopt;  // its --screen WxH
  bool prefersDark = false;                                  // --prefers-dark
  bool reducedMotion = false;                                // --reduced-motion
};

// A content directory with the generated books and a private preferences
// file, shared by the runs of one test (so a bookmark outlives a run).
class AppSandbox {
 public:
  AppSandbox();
  const std::filesystem::path& contentDir() const { return content_; }
  const std::filesystem::path& prefsFile() const { return prefs_; }
  const std::filesystem::path& root() const { return tmp_.path(); }
  RunResult run(const std::string& script, const RunOptions& options = {});

 private:
  ScopedTempDir tmp_;
  std::filesystem::path content_;
  std::filesystem::path prefs_;
  int runs_ = 0;
};

std::vector<std::string> readLines(const std::filesystem::path& file);

// How many of the lines are exactly `what`.
int countLines(const std::vector<std::string>& lines, const std::string& what);

// The reader page's header row of a chapter of Joshua.
std::string joshuaHeader(int chapter);

// The plain tick order (no seed) followed by the given shuffle seeds.
std::vector<std::optional<uint32_t>> plainAndShuffled(std::initializer_list<uint32_t> seeds);

// `s` written n times.
std::string repeat(const std::string& s, int n);

}  // namespace testsupport
