/*
 * Turns a book's JSON text into a Book that matches fixed tables of verse counts, or throws a
 * ContentError naming the source and the first fault met. loadBook checks the names, reads the
 * file and hands the text to parseBook, which tries the quick reader and falls back to
 * parseBookInFull. There Checker's helpers return a value or throw, so the parsing code runs
 * straight on without error paths. A place in the result comes from the verse number in the file,
 * not from the entry's position, so a lacking verse leaves an empty slot.
 */
#include "content/book.h"

#include <array>
#include <iterator>
#include <optional>

#include "engine/platform/json.h"
#include "engine/platform/paths.h"

#include "content/plain_book.h"
#include "content/text.h"

namespace content {
namespace {

// Entry c is the number of verses in chapter c + 1, and the array's length is the number of
// chapters. The full parser takes both limits from here, so a changed figure makes it refuse files
// it accepted before.
constexpr std::array<int, 24> kJoshuaCounts{18, 24, 17, 24, 15, 27, 26, 35, 27, 43, 23, 24,
                                            33, 15, 63, 10, 18, 28, 51, 9,  45, 34, 16, 33};
constexpr std::array<int, 12> kDanielCounts{21, 49, 30, 37, 31, 28, 28, 27, 27, 21, 45, 13};
constexpr std::array<int, 12> kEcclesiastesCounts{18, 26, 22, 16, 20, 12, 29, 17, 18, 20, 10, 14};

using json = eng::Json;

// Looks up and checks JSON values, throwing on the first one that does not fit. What it returns by
// reference lives inside the document passed in, so that document must outlive the result.
class Checker {
 public:
  explicit Checker(const std::string& source) : source_(source) {}

  [[noreturn]] void fail(const std::string& fault) const { throw ContentError(source_ + ": " + fault); }

  const json& member(const json& object, const char* key, const std::string& where) const {
    const json* it = object.find(key);
    if (!it) fail(where + " has no \"" + key + "\"");
    return *it;
  }

  int integer(const json& object, const char* key, const std::string& where) const {
    const json& value = member(object, key, where);
    if (!value.is_number_integer()) fail(where + ": \"" + key + "\" is not a whole number");
    const auto n = value.get<long long>();
    // Tested while still a long long: 3000000000 is refused here, where the cast to int below
    // would have changed its value.
    if (n < -1000000 || n > 1000000) fail(where + ": \"" + key + "\" is out of range");
    return static_cast<int>(n);
  }

  const std::string& string(const json& object, const char* key, const std::string& where) const {
    const json& value = member(object, key, where);
    if (!value.is_string()) fail(where + ": \"" + key + "\" is not a string");
    return value.get_ref<const std::string&>();
  }

  const json& array(const json& object, const char* key, const std::string& where) const {
    const json& value = member(object, key, where);
    if (!value.is_array()) fail(where + ": \"" + key + "\" is not an array");
    return value;
  }

  void object(const json& value, const std::string& where) const {
    if (!value.is_object()) fail(where + " is not an object");
  }

  // Numbers must run 1, 2, 3, ... Looks ahead in `items` to tell a number
  // that comes later (out of order) from one that is not there (missing).
  void sequence(const json& items, std::size_t index, int actual, const std::string& what) const {
    expectNumber(items, index, static_cast<int>(index) + 1, actual, what);
  }

  // With 3 expected, 0 is "not positive" and 2 is "repeated". A 5 is "out of order" if a later
  // entry is numbered 3, and otherwise 3 is "missing". It returns only when the numbers agree.
  void expectNumber(const json& items, std::size_t index, int expected, int actual, const std::string& what) const {
    if (actual == expected) return;
    if (actual < 1) fail(what + " number " + std::to_string(actual) + " is not positive");
    if (actual < expected) fail(what + " " + std::to_string(actual) + " is repeated");
    for (std::size_t i = index + 1; i < items.size(); ++i) {
      const json& item = items[i];
      // Entries past the current one have not been checked yet, so their shape is tested before
      // the number is read.
      if (item.is_object() && item.contains("number") && item["number"] == expected) {
        fail(what + " " + std::to_string(actual) + " is out of order (expected " + std::to_string(expected) + ")");
      }
    }
    fail(what + " " + std::to_string(expected) + " is missing");
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive the Checker.
  const std::string& source_;
};

// Whether an entry from `from` on is numbered `number`.
bool laterHolds(const json& items, std::size_t from, int number) {
  for (std::size_t i = from; i < items.size(); ++i) {
    const json& item = items[i];
    if (item.is_object() && item.contains("number") && item["number"] == number) return true;
  }
  return false;
}

}  // namespace

// Empty places of lacking verses are counted too, so a validated book gives the sum of its table,
// whatever the translation leaves out.
std::size_t Book::verseCount() const {
  std::size_t n = 0;
  for (const auto& chapter : chapters) n += chapter.size();
  return n;
}

// The spans view arrays of static storage, so callers may keep them. The parsers use the empty
// result as their test for an unknown code.
std::span<const int> verseCounts(std::string_view code) {
  if (code == kJoshua) return kJoshuaCounts;
  if (code == kDaniel) return kDanielCounts;
  if (code == kEcclesiastes) return kEcclesiastesCounts;
  return {};
}

bool isKnownVersion(std::string_view version) {
  for (const std::string_view known : kVersions)
    if (version == known) return true;
  return false;
}

std::string bookPath(const std::string& dir, std::string_view version, std::string_view code) {
  return eng::paths::join(eng::paths::join(eng::paths::join(dir, "biblias"), version), std::string(code) + ".json");
}

Book loadBook(const std::string& dir, std::string_view version, std::string_view code) {
  const std::string path = bookPath(dir, version, code);
  const std::string& source = path;
  // Both names are checked before the file is touched, so a wrong one is reported as such and not
  // as an unreadable file.
  if (!isKnownVersion(version)) throw ContentError(source + ": unknown version \"" + std::string(version) + "\"");
  if (verseCounts(code).empty()) throw ContentError(source + ": unknown book \"" + std::string(code) + "\"");

  return parseBook(text::readFile(path), version, code, source);
}

Book parseBook(std::string_view jsonText, std::string_view version, std::string_view code,
               const std::string& sourceName) {
  // Most files are plain and sound: read quickly (a phone's start waits for
  // the book); any other is read in full, which names its fault.
  if (!text::firstInvalidUtf8(jsonText) && jsonText.find('\0') == std::string_view::npos) {
    // An empty result is not yet an error: the full reader below starts again from the same text
    // and either accepts it or names the fault.
    if (std::optional<Book> book = readPlainBook(jsonText, version, code)) return std::move(*book);
  }
  return parseBookInFull(jsonText, version, code, sourceName);
}

Book parseBookInFull(std::string_view jsonText, std::string_view version, std::string_view code,
                     const std::string& sourceName) {
  const Checker check(sourceName);
  const std::span<const int> counts = verseCounts(code);
  // This function can be called without loadBook, so it checks the code itself; the counts are
  // indexed further down.
  if (counts.empty()) check.fail("unknown book \"" + std::string(code) + "\"");

  // Checked on the raw bytes so the offset points into the file itself.
  if (const auto bad = text::firstInvalidUtf8(jsonText)) {
    check.fail("invalid UTF-8 at byte " + std::to_string(*bad));
  }

  // The JSON reader stops at a NUL and would ignore the rest of the file.
  if (const auto nul = jsonText.find('\0'); nul != std::string_view::npos) {
    check.fail("NUL byte at byte " + std::to_string(nul));
  }

  // Declared outside the try block because the references taken below, such as fileCode and
  // chapters, point into it until the function returns.
  json doc;
  try {
    doc = json::parse(jsonText);
  } catch (const json::exception& e) {
    // e.what() carries the kind of fault and where: bad syntax, or a
    // number beyond what a double holds.
    check.fail(std::string("malformed JSON: ") + e.what());
  }

  check.object(doc, "top level");
  const std::string& fileCode = check.string(doc, "code", "top level");
  if (fileCode != code) check.fail("book code is \"" + fileCode + "\", expected \"" + std::string(code) + "\"");

  Book book;
  book.version = std::string(version);
  book.code = fileCode;
  book.name = check.string(doc, "name", "top level");
  const json& chapters = check.array(doc, "chapters", "top level");
  book.chapters.reserve(counts.size());

  for (std::size_t ci = 0; ci < chapters.size(); ++ci) {
    const json& chapter = chapters[ci];
    const std::string chapterWhere = "chapter entry " + std::to_string(ci + 1);
    check.object(chapter, chapterWhere);
    const int chapterNumber = check.integer(chapter, "number", chapterWhere);
    check.sequence(chapters, ci, chapterNumber, "chapter");
    // Must come before counts is indexed. In a book of 12 chapters, a thirteenth entry numbered 13
    // passes the sequence check and is stopped here.
    if (ci >= counts.size()) {
      check.fail("has more than " + std::to_string(counts.size()) + " chapters");
    }
    const std::string cname = "chapter " + std::to_string(chapterNumber);
    const json& verses = check.array(chapter, "verses", cname);
    const int expected = counts[ci];

    // Holds one element per verse number so far, lacking ones included, so its size plus one is
    // the next number due. The entry index vi falls behind after a gap.
    std::vector<std::string> texts;
    texts.reserve(verses.size());
    for (std::size_t vi = 0; vi < verses.size(); ++vi) {
      const json& verse = verses[vi];
      const std::string verseWhere = cname + ", verse entry " + std::to_string(vi + 1);
      check.object(verse, verseWhere);
      const int verseNumber = check.integer(verse, "number", verseWhere);
      // A number skipped is a verse this translation lacks, when nothing
      // later in the chapter carries it (that would be one out of order);
      // it keeps its place, empty, so later verses keep their numbers.
      const int next = static_cast<int>(texts.size()) + 1;
      // With 5 texts held, an entry numbered 8 and no later 6, empty texts go in for 6 and 7, and
      // 8 then fits. The bound on expected keeps a huge number from filling the chapter with empty
      // places; such a number goes on to expectNumber and fails there.
      if (verseNumber > next && verseNumber <= expected && !laterHolds(verses, vi + 1, next)) {
        for (int n = next; n < verseNumber; ++n) {
          texts.emplace_back();
          book.lacking.push_back({chapterNumber, n});
        }
      }
      check.expectNumber(verses, vi, static_cast<int>(texts.size()) + 1, verseNumber, cname + ", verse");
      const std::string vname = cname + ", verse " + std::to_string(verseNumber);
      const std::string& raw = check.string(verse, "text", vname);
      // Two memchr scans: find_first_of with a set of two tests the set for every byte.
      if (raw.find('\n') != std::string::npos || raw.find('\r') != std::string::npos) {
        check.fail(vname + ": line break inside the text");
      }
      const std::string_view trimmed = text::trimBlanks(raw);
      // An empty string in the chapter means a lacking verse, so a verse that is present must not
      // be stored as one.
      if (trimmed.empty()) check.fail(vname + ": empty text");
      texts.emplace_back(trimmed);
    }
    // Gaps are filled only when a later verse arrives, so a chapter of 18 that stops at 17 fails
    // here: its last verse cannot be lacking. A nineteenth verse numbered 19 passes the number
    // check and is caught here as well.
    if (static_cast<int>(texts.size()) != expected) {
      check.fail(cname + " has " + std::to_string(texts.size()) + " verses, expected " + std::to_string(expected));
    }
    book.chapters.push_back(std::move(texts));
  }
  // Only too few chapters can get this far, since the loop has already refused too many.
  if (book.chapters.size() != counts.size()) {
    check.fail("has " + std::to_string(book.chapters.size()) + " chapters, expected " + std::to_string(counts.size()));
  }
  return book;
}

}  // namespace content
