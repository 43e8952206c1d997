/*
 * Reads hymn text into a map keyed by number and lays the hymns out as entries behind the Daniel
 * chapters. The parser collects one hymn at a time and throws ContentError at the first fault;
 * parseHymnal and loadHymnal let that through, while loadDanielEntries catches it and keeps the
 * chapters. Each list position has a fixed hymn number, so a missing hymn gets a placeholder and
 * those behind it do not shift.
 */
#include "content/hymnal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "content/formats.h"
#include "content/text.h"
#include "engine/platform/paths.h"

namespace content {
namespace {

// The carriage return goes first because the blank loops would stop at it: "words \r" becomes
// "words". The result is a view into the caller's text.
std::string_view trimLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// current_ is the open hymn, empty until the first header; expectTitle_ and stanzaOpen_ decide
// what its next line means. A parser serves one run, as run moves result_ out.
class HymnalParser {
 public:
  explicit HymnalParser(const std::string& source) : source_(source) {}

  Hymnal run(std::string_view text) {
    std::size_t pos = 0;
    // With <=, text ending in a line feed yields one last empty line: "a\n" gives "a" and "".
    // Without that line feed, pos steps past the size and the loop ends.
    while (pos <= text.size()) {
      const std::size_t end = std::min(text.find('\n', pos), text.size());
      ++lineNo_;
      line(text.substr(pos, end - pos));
      pos = end + 1;
    }
    finishHymn();
    return std::move(result_);
  }

 private:
  [[noreturn]] void fail(std::size_t lineNo, const std::string& fault) const {
    throw ContentError(source_ + ":" + std::to_string(lineNo) + ": " + fault);
  }

  void line(std::string_view raw) {
    if (const auto bad = text::firstInvalidUtf8(raw)) {
      fail(lineNo_, "invalid UTF-8 at column " + std::to_string(*bad + 1));
    }
    const std::string_view s = trimLine(raw);
    if (s.starts_with('#')) {
      header(s.substr(1));
      return;
    }
    if (!current_) {
      if (!s.empty()) fail(lineNo_, "text before the first hymn header \"# <number>\"");
      return;
    }
    if (expectTitle_) {
      if (s.empty()) fail(lineNo_, "hymn " + std::to_string(current_->number) + " has no title");
      current_->title = std::string(s);
      expectTitle_ = false;
      return;
    }
    if (s.empty()) {
      // Only closes the stanza. The next text line creates the new one, so repeated or trailing
      // blank lines never leave an empty stanza.
      stanzaOpen_ = false;
      return;
    }
    if (!stanzaOpen_) {
      current_->stanzas.emplace_back();
      stanzaOpen_ = true;
    }
    current_->stanzas.back().emplace_back(s);
  }

  void header(std::string_view rest) {
    // Must come before the flags are reset below, since it checks expectTitle_ for the previous
    // hymn.
    finishHymn();
    const std::string_view numberText = trimLine(rest);
    const auto number = text::parsePositive(numberText);
    if (!number) {
      fail(lineNo_, "hymn number \"" + std::string(numberText) + "\" is not a positive whole number");
    }
    if (const auto it = firstLine_.find(*number); it != firstLine_.end()) {
      fail(lineNo_, "hymn " + std::to_string(*number) + " repeated (first at line " + std::to_string(it->second) + ")");
    }
    firstLine_[*number] = lineNo_;
    current_ = Hymn{};
    current_->number = *number;
    expectTitle_ = true;
    stanzaOpen_ = false;
  }

  void finishHymn() {
    if (!current_) return;
    const std::size_t at = firstLine_[current_->number];
    if (expectTitle_) fail(at, "hymn " + std::to_string(current_->number) + " has no title");
    if (current_->stanzas.empty()) fail(at, "hymn " + std::to_string(current_->number) + " has no stanza");
    const int number = current_->number;
    result_.hymns.emplace(number, std::move(*current_));
    current_.reset();
  }

  const std::string& source_;
  Hymnal result_;
  std::optional<Hymn> current_;
  // Header line of each number, for reporting repeats and faults that show only once a hymn ends.
  std::map<int, std::size_t> firstLine_;
  std::size_t lineNo_ = 0;
  bool expectTitle_ = false;
  bool stanzaOpen_ = false;
};

}  // namespace

const Hymn* Hymnal::find(int number) const {
  const auto it = hymns.find(number);
  return it == hymns.end() ? nullptr : &it->second;
}

Hymnal parseHymnal(std::string_view text, const std::string& sourceName) { return HymnalParser(sourceName).run(text); }

Hymnal loadHymnal(const std::string& path) { return parseHymnal(text::readFile(path), path); }

std::string formatHymn(const Hymn& hymn) {
  std::string s = formatMissingHymn(hymn.number);
  s += hymn.title;
  s += "\n\n";
  bool firstLine = true;
  for (std::size_t k = 0; k < hymn.stanzas.size(); ++k) {
    for (std::size_t i = 0; i < hymn.stanzas[k].size(); ++i) {
      if (!firstLine) s += '\n';
      firstLine = false;
      // Stanzas {a, b} and {c} give "1. a\n   b\n2. c", with no blank line between stanzas.
      s += i == 0 ? std::to_string(k + 1) + ". " : std::string("   ");
      s += hymn.stanzas[k][i];
    }
  }
  return s;
}

std::string formatMissingHymn(int number) { return "Hino " + std::to_string(number) + "\n"; }

int hymnNumberForEntry(int entry) { return entry == 21 ? 20 : entry + 1; }

namespace {

std::vector<std::string> withHymns(std::vector<std::string> entries, const Hymnal& hymnal, std::vector<int>* missing) {
  entries.reserve(kDanielEntryCount);
  for (int k = kDanielChapterEntries; k < kDanielEntryCount; ++k) {
    const int number = hymnNumberForEntry(k);
    if (const Hymn* hymn = hymnal.find(number)) {
      entries.push_back(formatHymn(*hymn));
    } else {
      entries.push_back(formatMissingHymn(number));
      // Entries 19 and 21 both show hymn 20, so without this check its absence would be listed
      // twice.
      if (missing && std::find(missing->begin(), missing->end(), number) == missing->end()) {
        missing->push_back(number);
      }
    }
  }
  return entries;
}

}  // namespace

std::vector<std::string> buildDanielEntries(const Book& daniel, const Hymnal* hymnal) {
  std::vector<std::string> entries = buildDanielChapterEntries(daniel);
  if (!hymnal) return entries;
  return withHymns(std::move(entries), *hymnal, nullptr);
}

DanielEntries loadDanielEntries(const Book& daniel, const std::string& path) {
  DanielEntries result;
  result.entries = buildDanielChapterEntries(daniel);
  // Only a path that does not exist counts as no hymnal. Other stat failures go on to loadHymnal,
  // so its ContentError can be reported.
  if (struct stat st{}; ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return result;
  try {
    const Hymnal hymnal = loadHymnal(path);
    // The chapters are moved out only after loadHymnal has succeeded, so a parse fault leaves them
    // in result.entries.
    result.entries = withHymns(std::move(result.entries), hymnal, &result.missingHymns);
  } catch (const ContentError& e) {
    result.hymnalError = e.what();
  }
  return result;
}

std::string hymnalPath(const std::string& contentDir) { return eng::paths::join(contentDir, "hinario.txt"); }

}  // namespace content
