#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Generated stand-ins for the book files: the real chapter and verse counts
// with made-up Portuguese-looking text, so tests never need third-party texts.
namespace testsupport {

// A fresh empty directory under the system temp dir, removed on destruction.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The trimmed text the generator gives verse `verse` of chapter `chapter`.
// It varies with version and book, every 7th verse is long (over 300 bytes,
// to wrap on screen) and all carry accented letters.
std::string verseText(std::string_view version, std::string_view code, int chapter, int verse);

// The raw text as written to the file: verseText with padding on some verses
// (blanks, tabs, U+00A0) that the loader must trim.
std::string rawVerseText(std::string_view version, std::string_view code, int chapter, int verse);

// The JSON document of a generated book in the upstream layout.
nlohmann::json makeBookJson(std::string_view version, std::string_view code);

// <dir>/biblias/<version>/<code>.json; returns the file's path.
std::filesystem::path writeBook(const std::filesystem::path& dir, std::string_view version, std::string_view code);

// Same, after `mutate` has changed the document.
using BookMutation = std::function<void(nlohmann::json&)>;
std::filesystem::path writeMutatedBook(const std::filesystem::path& dir, std::string_view version,
                                       std::string_view code, const BookMutation& mutate);

// Writes exactly `bytes` as the book file (for faults JSON cannot express).
std::filesystem::path writeRawBook(const std::filesystem::path& dir, std::string_view version, std::string_view code,
                                   std::string_view bytes);

// JOS, DAN and ECC for every translation (BLIVRE, TB, ALM1911).
void writeBookDirectory(const std::filesystem::path& dir);

// A verse one translation of the generated books lacks.
struct LackingVerse {
  std::string_view version;
  std::string_view code;
  int chapter;
  int verse;
};
// Joshua 1:3 in TB and Joshua 2:3 in ALM1911.
inline constexpr LackingVerse kLackingVerses[] = {{"TB", "JOS", 1, 3}, {"ALM1911", "JOS", 2, 3}};
// writeBookDirectory, with the verses of kLackingVerses left out of their
// files (their numbers skipped, as a translation that lacks one does).
void writeBookDirectoryWithGaps(const std::filesystem::path& dir);

// A hymnal file in the documented format, holding `numbers` in that order.
// Hymn n is titled "Título de teste n" with n % 3 + 1 stanzas of two lines
// "Linha i da estrofe k do hino n".
std::string hymnalText(const std::vector<int>& numbers);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testsupport
