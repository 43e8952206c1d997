#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/book.h"
#include "content/error.h"

// The hymn collection shown after the Daniel chapters on the single-text
// reader, read from a plain UTF-8 text file (docs/hymnal-format.md):
//
//   # 13                      a line "# <number>" starts a hymn
//   Title of the hymn         the next line is its title (required)
//                             one or more blank lines end a stanza
//   first line of stanza 1
//   second line of stanza 1
//
//   first line of stanza 2
//
// - Stanza lines hold the words only: the formatter adds the stanza number
//   ("1. ") to a stanza's first line and three blanks to each further line,
//   so a file cannot get the numbering wrong. Blanks and tabs around a line
//   are dropped; a trailing carriage return is dropped too.
// - Any line that starts with '#' is a hymn header, so stanza text cannot
//   start with '#'. Blank lines may come before the first hymn; any other
//   text there is refused.
// - Numbers are positive decimals, each at most once, in any order.
// - A hymn needs a title and at least one stanza.
// Faults are reported as ContentError "<file>:<line>: <fault>".
namespace content {

struct Hymn {
  int number = 0;
  std::string title;
  std::vector<std::vector<std::string>> stanzas;  // lines as written, trimmed
};

struct Hymnal {
  std::map<int, Hymn> hymns;

  const Hymn* find(int number) const;
};

Hymnal parseHymnal(std::string_view text, const std::string& sourceName);
Hymnal loadHymnal(const std::string& path);

// "Hino <n>\n<title>\n\n" then the stanza lines joined by "\n", no final
// line feed. Stanza k's first line is "<k>. <line>", further lines "   <line>".
std::string formatHymn(const Hymn& hymn);

// Entry for a hymn the file lacks: "Hino <n>\n" and nothing else, so the
// entry list keeps its fixed numbering and the page shows which one is absent.
std::string formatMissingHymn(int number);

// Where the hymn collection sits in the Daniel entry list.
inline constexpr int kDanielChapterEntries = 12;
inline constexpr int kDanielEntryCount = 480;

// Hymn number shown at entry index k (12 <= k < 480): k + 1, except entry 21,
// which repeats hymn 20; hymn 22 is never shown.
int hymnNumberForEntry(int entry);

// The 12 Daniel chapter entries followed, when a hymnal is given, by the 468
// hymn entries (a missing hymn gets formatMissingHymn).
std::vector<std::string> buildDanielEntries(const Book& daniel, const Hymnal* hymnal);

struct DanielEntries {
  std::vector<std::string> entries;
  std::optional<std::string> hymnalError;  // why the hymns are absent, if they failed to load
  std::vector<int> missingHymns;           // numbers shown as formatMissingHymn
};

// Builds the entries from a hymnal file that may be absent. No file: the 12
// chapters only, no error (no collection ships with the app). A file that
// cannot be read or parsed: the 12 chapters and the error message.
DanielEntries loadDanielEntries(const Book& daniel, const std::string& hymnalPath);

// Default place of the collection inside a content directory.
std::string hymnalPath(const std::string& contentDir);

}  // namespace content
