/*
 * Generates book files, hymnal text and scratch directories for tests. A verse's text follows from
 * its version, code, chapter and number alone, so a test can work out with verseText() what a
 * loaded file should hold. The book writers all end in writeRawBook(), which takes the path from
 * content::bookPath(), and writeFile(), which creates missing directories.
 */
#include "tests/support/test_book.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include "content/book.h"

namespace testsupport {

namespace fs = std::filesystem;

ScopedTempDir::ScopedTempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto name = "josue-test-" + std::to_string(rd()) + "-" + std::to_string(counter++);
    const fs::path candidate = fs::temp_directory_path() / name;
    // Returns false when the directory already exists, so a taken name leads to another attempt;
    // other failures throw at once. Accepting an existing directory would let the destructor
    // delete somebody else's files.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

ScopedTempDir::~ScopedTempDir() {
  // With an error_code a failed removal is ignored; an exception leaving a destructor would end
  // the process.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string verseText(std::string_view version, std::string_view code, int chapter, int verse) {
  std::string s = "Texto de teste (" + std::string(version) + " " + std::string(code) + ") do vers\u00edculo " +
                  std::to_string(verse) + " do cap\u00edtulo " + std::to_string(chapter) +
                  ", com acentos \u00e0\u00e9\u00ed\u00f3\u00fa.";
  if (verse % 7 == 0) {
    for (int i = 0; i < 4; ++i) s += " E continua por mais uma frase comprida, para quebrar a linha na tela.";
  }
  return s;
}

std::string rawVerseText(std::string_view version, std::string_view code, int chapter, int verse) {
  std::string s = verseText(version, code, chapter, verse);
  // Verse 21 is both long (21 % 7 = 0) and led by blanks (21 % 5 = 1), verse 12 ends in a blank
  // and a tab, and verse 10 stays as it is.
  switch (verse % 5) {
    case 1: return "  " + s;
    case 2: return s + " \t";
    case 3: return "\xC2\xA0" + s + "\xC2\xA0 ";
    default: return s;
  }
}

nlohmann::json makeBookJson(std::string_view version, std::string_view code) {
  const auto counts = content::verseCounts(code);
  // No counts means the code is unknown; going on would produce a book without chapters.
  if (counts.empty()) throw std::invalid_argument("unknown book " + std::string(code));
  const char* name = code == content::kJoshua ? "Josu\u00e9" : code == content::kDaniel ? "Daniel" : "Eclesiastes";
  nlohmann::json chapters = nlohmann::json::array();
  for (std::size_t c = 0; c < counts.size(); ++c) {
    nlohmann::json verses = nlohmann::json::array();
    for (int v = 1; v <= counts[c]; ++v) {
      verses.push_back({{"number", v}, {"text", rawVerseText(version, code, static_cast<int>(c) + 1, v)}});
    }
    chapters.push_back({{"number", static_cast<int>(c) + 1}, {"verses", std::move(verses)}});
  }
  return {{"id", 1}, {"code", std::string(code)}, {"name", name}, {"abbrev", "Xx"}, {"chapters", std::move(chapters)}};
}

void writeFile(const fs::path& path, std::string_view bytes) {
  // A bare file name has no parent path, hence no directory to create.
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path writeRawBook(const fs::path& dir, std::string_view version, std::string_view code, std::string_view bytes) {
  const fs::path path = content::bookPath(dir, version, code);
  writeFile(path, bytes);
  return path;
}

fs::path writeMutatedBook(const fs::path& dir, std::string_view version, std::string_view code,
                          const BookMutation& mutate) {
  nlohmann::json doc = makeBookJson(version, code);
  // writeBook() passes nullptr, and calling an empty std::function would throw.
  if (mutate) mutate(doc);
  return writeRawBook(dir, version, code, doc.dump(1));
}

fs::path writeBook(const fs::path& dir, std::string_view version, std::string_view code) {
  return writeMutatedBook(dir, version, code, nullptr);
}

void writeBookDirectory(const fs::path& dir) {
  for (const std::string_view version : content::kVersions) {
    for (const auto code : {content::kJoshua, content::kDaniel, content::kEcclesiastes}) {
      writeBook(dir, version, code);
    }
  }
}

void writeBookDirectoryWithGaps(const fs::path& dir) {
  writeBookDirectory(dir);
  for (const LackingVerse& l : kLackingVerses) {
    // This rewrites the whole file from a fresh document, so two entries for one book would leave
    // only the later one's gap.
    writeMutatedBook(dir, l.version, l.code, [&](nlohmann::json& doc) {
      // Chapters and verses count from 1, array indexes from 0: Joshua 1:3 is verses[2] of
      // chapters[0], and the numbers left run 1, 2, 4.
      doc["chapters"][l.chapter - 1]["verses"].erase(static_cast<std::size_t>(l.verse - 1));
    });
  }
}

std::string hymnalText(const std::vector<int>& numbers) {
  std::string s;
  for (const int n : numbers) {
    s += "# " + std::to_string(n) + "\n";
    s += "T\u00edtulo de teste " + std::to_string(n) + "\n";
    // Hymn 3 gets one stanza, hymn 4 two and hymn 5 three, each after a blank line.
    for (int k = 1; k <= n % 3 + 1; ++k) {
      s += "\n";
      for (int i = 1; i <= 2; ++i) {
        s += "Linha " + std::to_string(i) + " da estrofe " + std::to_string(k) + " do hino " + std::to_string(n) + "\n";
      }
    }
    s += "\n";
  }
  return s;
}

}  // namespace testsupport
