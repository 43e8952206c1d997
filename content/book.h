#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/error.h"

namespace content {

// Book codes as the files name them.
inline constexpr std::string_view kJoshua = "JOS";
inline constexpr std::string_view kDaniel = "DAN";
inline constexpr std::string_view kEcclesiastes = "ECC";

// Translations shipped as <dir>/biblias/<VERSION>/.
inline constexpr std::string_view kDefaultVersion = "BLIVRE";
// Every translation the app knows, the default first.
inline constexpr std::string_view kVersions[] = {"BLIVRE", "TB", "ALM1911"};

// A verse's place in a book, the same in every translation (1-based).
struct VerseRef {
  int chapter = 0;
  int verse = 0;
  friend bool operator==(const VerseRef&, const VerseRef&) = default;
};

// One validated book. chapters[c][v] is the trimmed text of verse v + 1 of
// chapter c + 1; every count matches verseCounts(code). A verse the
// translation lacks (its number skipped in the file) is an empty text there
// and is listed in `lacking`, so every verse keeps its number.
struct Book {
  std::string version;
  std::string code;
  std::string name;
  std::vector<std::vector<std::string>> chapters;
  std::vector<VerseRef> lacking;  // in book order

  std::size_t verseCount() const;
};

// Verses per chapter of a known book; empty for an unknown code.
std::span<const int> verseCounts(std::string_view code);

// Whether the version is one the app knows ("BLIVRE", "TB", "ALM1911").
bool isKnownVersion(std::string_view version);

// <dir>/biblias/<version>/<code>.json
std::string bookPath(const std::string& dir, std::string_view version, std::string_view code);

// Loads and validates one book file. Either the whole book loads or a
// ContentError names the file and the first fault found: unreadable file,
// invalid UTF-8, malformed JSON, wrong shape, wrong book code, chapter or
// verse numbering (repeated, out of order, not positive, a missing chapter),
// chapter or verse counts (every chapter ends with its last verse), a line
// break inside a verse, or a verse that is empty once trimmed. A verse number
// skipped inside a chapter is a verse the translation lacks (Book::lacking).
Book loadBook(const std::string& dir, std::string_view version, std::string_view code);

// The same checks on text already in memory; sourceName is used in messages.
Book parseBook(std::string_view json, std::string_view version, std::string_view code, const std::string& sourceName);

// parseBook without its quick reader for plain files (content/plain_book.h):
// every file read through the JSON library, as the quick reader must agree.
Book parseBookInFull(std::string_view json, std::string_view version, std::string_view code,
                     const std::string& sourceName);

}  // namespace content
