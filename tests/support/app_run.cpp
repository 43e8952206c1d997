/*
 * Turns one headless run into a RunResult: run() fills in the options, captures both output
 * streams as strings, then reads back the record files the host left in the run's own directory.
 * The query methods work on the captured stdout lines, and object(), dumps() and below() all go
 * through dumped(), which parses those lines afresh on each call. Runs of one AppSandbox share the
 * content and the preferences file but not the output directory.
 */
#include "tests/support/app_run.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "hosts/headless/runner.h"

namespace testsupport {

// A file that does not exist gives no lines, so a record the host did not write looks the same as
// an empty one.
std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

std::vector<nlohmann::json> RunResult::dumped() const {
  std::vector<nlohmann::json> objs;
  for (const std::string& l : out) {
    // With exceptions off, a line that is not JSON parses to a discarded value, which is not an
    // object and so is skipped.
    auto j = nlohmann::json::parse(l, nullptr, false);
    if (j.is_object() && j.contains("name")) objs.push_back(j);
  }
  return objs;
}

// Later dumps overwrite earlier ones; a name never dumped gives a null value.
nlohmann::json RunResult::object(const std::string& name) const {
  nlohmann::json found;
  for (const auto& j : dumped())
    if (j["name"] == name) found = j;
  return found;
}

std::vector<nlohmann::json> RunResult::dumps(const std::string& name) const {
  std::vector<nlohmann::json> found;
  for (const auto& j : dumped())
    if (j["name"] == name) found.push_back(j);
  return found;
}

std::vector<nlohmann::json> RunResult::below(const std::string& name) const {
  const std::vector<nlohmann::json> all = dumped();
  // The size of the list stands for "not found", as no index can equal it.
  size_t root = all.size();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]["name"] == name) root = i;
  std::vector<nlohmann::json> rows;
  if (root == all.size()) return rows;
  std::set<std::string> inside{name};
  // Works because a dump is printed depth first: a row belongs while its parent is the root or a
  // row already taken. With root "panel", the lines row (parent panel), label (parent row) and
  // footer (parent page) give row and label, and footer ends the walk.
  for (size_t i = root + 1; i < all.size(); ++i) {
    const nlohmann::json& parent = all[i]["parent"];
    if (!parent.is_string() || !inside.count(parent.get<std::string>())) break;
    inside.insert(all[i]["name"].get<std::string>());
    rows.push_back(all[i]);
  }
  return rows;
}

int countLines(const std::vector<std::string>& lines, const std::string& what) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), what));
}

std::string joshuaHeader(int chapter) { return "Josué " + std::to_string(chapter) + " \n"; }

std::vector<std::optional<uint32_t>> plainAndShuffled(std::initializer_list<uint32_t> seeds) {
  // The empty entry comes first and means no shuffling, so seeds {1, 2} give three orders to try.
  std::vector<std::optional<uint32_t>> out{std::nullopt};
  out.insert(out.end(), seeds.begin(), seeds.end());
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

AppSandbox::AppSandbox() {
  content_ = tmp_.path() / "content";
  prefs_ = tmp_.path() / "prefs" / "prefs.json";
  writeBookDirectory(content_);
}

RunResult AppSandbox::run(const std::string& script, const RunOptions& options) {
  // Counted up before use, so the runs write to run1, run2 and so on, and no run reads back an
  // earlier one's records.
  std::filesystem::path out = tmp_.path() / ("run" + std::to_string(++runs_));
  headless::Options o;
  o.scriptText = script;
  o.page = options.page;
  o.content = content_.string();
  o.prefs = prefs_.string();
  o.out = out.string();
  o.fps = options.fps;
  o.shuffleSeed = options.shuffleSeed;
  o.canvasHeight = options.canvasHeight;
  o.screen = options.screen;
  o.prefersDark = options.prefersDark;
  o.reducedMotion = options.reducedMotion;
  o.version = options.version;
  std::ostringstream so, se;
  RunResult r;
  r.status = headless::run(o, so, se);
  std::istringstream lines(so.str());
  for (std::string l; std::getline(lines, l);) r.out.push_back(l);
  r.err = se.str();
  r.log = readLines(out / "log.txt");
  r.diag = readLines(out / "diagnostics.txt");
  r.shares = readLines(out / "shares.txt");
  r.urls = readLines(out / "urls.txt");
  r.ads = readLines(out / "ads.txt");
  r.clipboard = readLines(out / "clipboard.txt");
  r.notices = readLines(out / "notices.txt");
  r.speech = readLines(out / "speech.txt");
  r.speechWav = out / "speech.wav";
  return r;
}

}  // namespace testsupport
