/*
 * Checks how book files become content::Book values and how their faults are reported. The tests
 * fill a fresh temporary directory with generated, altered or raw JSON, or with something that is
 * no plain file, and hand loadBook just the directory, a version and a code. They then compare the
 * book, or the text of the ContentError, which for a faulty file opens with its path. The last
 * tests use loadLibrary, which loads three books of one version and gathers the failures into a
 * single LibraryError, one fault per book.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "content/book.h"
#include "content/library.h"
#include "tests/support/fifo.h"
#include "tests/support/test_book.h"

namespace {

using nlohmann::json;
using testsupport::ScopedTempDir;

TEST(BookLoad, GeneratedBooksLoadTrimmedWithRealCounts) {
  ScopedTempDir dir;
  testsupport::writeBookDirectory(dir.path());
  for (const char* version : {"BLIVRE", "TB"}) {
    for (const auto code : {content::kJoshua, content::kDaniel, content::kEcclesiastes}) {
      SCOPED_TRACE(std::string(version) + " " + std::string(code));
      const content::Book book = content::loadBook(dir.path(), version, code);
      EXPECT_EQ(book.code, code);
      EXPECT_EQ(book.version, version);
      const auto counts = content::verseCounts(code);
      // The size checks are ASSERTs because the loops below index by these sizes; going on after a
      // mismatch would read past the end of a vector.
      ASSERT_EQ(book.chapters.size(), counts.size());
      for (std::size_t c = 0; c < counts.size(); ++c) {
        ASSERT_EQ(book.chapters[c].size(), static_cast<std::size_t>(counts[c]));
        for (std::size_t v = 0; v < book.chapters[c].size(); ++v) {
          // Vectors count from 0 while chapters and verses count from 1, so chapters[0][0] is
          // compared with the text of chapter 1, verse 1.
          ASSERT_EQ(book.chapters[c][v],
                    testsupport::verseText(version, code, static_cast<int>(c) + 1, static_cast<int>(v) + 1));
        }
      }
    }
  }
  // These totals are written out because the loop above takes its expected sizes from verseCounts;
  // a wrong entry in that table would otherwise be compared with itself.
  EXPECT_EQ(content::loadBook(dir.path(), "BLIVRE", content::kJoshua).verseCount(), 658u);
  EXPECT_EQ(content::loadBook(dir.path(), "BLIVRE", content::kDaniel).verseCount(), 357u);
  EXPECT_EQ(content::loadBook(dir.path(), "BLIVRE", content::kEcclesiastes).verseCount(), 222u);
}

TEST(BookLoad, TrimsOnlyBlanksTabsAndNoBreakSpace) {
  ScopedTempDir dir;
  testsupport::writeMutatedBook(dir.path(), "BLIVRE", content::kJoshua, [](json& doc) {
    auto& verses = doc["chapters"][0]["verses"];
    // Blanks, tabs and no-break spaces (C2 A0 in UTF-8) are mixed at both ends, so trimming must
    // go on until none of the three kinds is left, not strip each kind once. The no-break space
    // after the "a" is inside the text and has to survive.
    verses[0]["text"] = " \t\xC2\xA0 a\xC2\xA0 b \xC2\xA0\t ";
    // The literal is split because "a" is a hex digit: written in one piece, the escape would run
    // on into the word.
    verses[1]["text"] =
        "\xE2\x80\x9C"
        "aspas\xE2\x80\x9D";  // typographic quotes stay
  });
  const content::Book book = content::loadBook(dir.path(), "BLIVRE", content::kJoshua);
  EXPECT_EQ(book.chapters[0][0], "a\xC2\xA0 b");
  EXPECT_EQ(book.chapters[0][1],
            "\xE2\x80\x9C"
            "aspas\xE2\x80\x9D");
}

// One way to spoil a valid book: mutate edits the generated document before it is written, and
// fragment must occur somewhere in the resulting message.
struct Refusal {
  const char* name;
  testsupport::BookMutation mutate;
  const char* fragment;
};

// Takes the numbers a reader would use, counted from 1, and returns a reference into doc, so
// callers can assign, erase or swap in place. It goes by position, not by the "number" member. An
// index past the end would not fail: nlohmann's non-const operator[] fills an array up with nulls.
json& verseOf(json& doc, int chapter, int verse) { return doc["chapters"][chapter - 1]["verses"][verse - 1]; }

TEST(BookLoad, RefusesEachFaultNamingFileAndFault) {
  // A message says "chapter entry 5" (a position) while the number is unusable, and "chapter 5"
  // once it has been read. Erasing index 2 and swapping indexes 2 and 3 both leave chapter 4 in
  // third place, yet one must be reported as "chapter 3 is missing" and the other as "chapter 4 is
  // out of order", so the loader has to take the later entries into account. Erasing the last
  // chapter leaves no gap and is reported by count.
  const std::vector<Refusal> cases = {
      {"top level not an object", [](json& d) { d = json::array(); }, "top level is not an object"},
      {"no code", [](json& d) { d.erase("code"); }, "top level has no \"code\""},
      {"no name", [](json& d) { d.erase("name"); }, "top level has no \"name\""},
      {"no chapters", [](json& d) { d.erase("chapters"); }, "top level has no \"chapters\""},
      {"chapters not an array", [](json& d) { d["chapters"] = json::object(); }, "\"chapters\" is not an array"},
      {"code not a string", [](json& d) { d["code"] = 6; }, "\"code\" is not a string"},
      {"wrong book", [](json& d) { d["code"] = "DAN"; }, "book code is \"DAN\", expected \"JOS\""},
      {"chapter not an object", [](json& d) { d["chapters"][4] = 5; }, "chapter entry 5 is not an object"},
      {"chapter without number", [](json& d) { d["chapters"][4].erase("number"); },
       "chapter entry 5 has no \"number\""},
      {"chapter number as text", [](json& d) { d["chapters"][4]["number"] = "5"; },
       "chapter entry 5: \"number\" is not a whole number"},
      {"chapter number fractional", [](json& d) { d["chapters"][4]["number"] = 5.5; },
       "\"number\" is not a whole number"},
      {"verses missing", [](json& d) { d["chapters"][4].erase("verses"); }, "chapter 5 has no \"verses\""},
      {"verse text missing", [](json& d) { verseOf(d, 3, 2).erase("text"); }, "chapter 3, verse 2 has no \"text\""},
      {"verse text not a string", [](json& d) { verseOf(d, 3, 2)["text"] = json::array(); },
       "chapter 3, verse 2: \"text\" is not a string"},
      {"verse not an object", [](json& d) { verseOf(d, 3, 2) = "x"; }, "chapter 3, verse entry 2 is not an object"},
      {"one chapter short", [](json& d) { d["chapters"].erase(23); }, "has 23 chapters, expected 24"},
      {"one chapter too many",
       [](json& d) {
         // A copy of the last chapter, renumbered to 25 so that the sequence goes on without a
         // break and only the count is wrong; left at 24 it would be a repeated chapter.
         json extra = d["chapters"][23];
         extra["number"] = 25;
         d["chapters"].push_back(extra);
       },
       "has more than 24 chapters"},
      {"chapter missing in the middle", [](json& d) { d["chapters"].erase(2); }, "chapter 3 is missing"},
      {"chapter repeated", [](json& d) { d["chapters"][2]["number"] = 2; }, "chapter 2 is repeated"},
      {"chapters swapped", [](json& d) { std::swap(d["chapters"][2], d["chapters"][3]); },
       "chapter 4 is out of order (expected 3)"},
      {"chapter number zero", [](json& d) { d["chapters"][0]["number"] = 0; }, "chapter number 0 is not positive"},
      {"verse short", [](json& d) { d["chapters"][4]["verses"].erase(14); }, "chapter 5 has 14 verses, expected 15"},
      {"verse too many",
       [](json& d) {
         // Chapter 20 has 9 verses, so a verse numbered 10 keeps the order intact and leaves the
         // count as the only fault. The target is an array, so the nested braces become one object
         // with two members.
         d["chapters"][19]["verses"].push_back({{"number", 10}, {"text", "x"}});
       },
       "chapter 20 has 10 verses, expected 9"},
      {"verse repeated", [](json& d) { verseOf(d, 2, 4)["number"] = 3; }, "chapter 2, verse 3 is repeated"},
      {"verses swapped", [](json& d) { std::swap(verseOf(d, 2, 4), verseOf(d, 2, 5)); },
       "chapter 2, verse 5 is out of order (expected 4)"},
      {"line feed in text", [](json& d) { verseOf(d, 7, 3)["text"] = "antes\ndepois"; },
       "chapter 7, verse 3: line break inside the text"},
      {"carriage return in text", [](json& d) { verseOf(d, 7, 3)["text"] = "antes\rdepois"; },
       "chapter 7, verse 3: line break inside the text"},
      {"trailing line feed", [](json& d) { verseOf(d, 7, 3)["text"] = "texto\n"; }, "line break inside the text"},
      {"blank text", [](json& d) { verseOf(d, 24, 33)["text"] = " \t\xC2\xA0 "; }, "chapter 24, verse 33: empty text"},
      {"empty text", [](json& d) { verseOf(d, 1, 1)["text"] = ""; }, "chapter 1, verse 1: empty text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    // The returned path is kept because the message must begin with it.
    const auto path = testsupport::writeMutatedBook(dir.path(), "TB", content::kJoshua, c.mutate);
    // Only ContentError is caught. An exception of another type, such as one from the JSON
    // library, leaves the test body and fails the test, so the loader has to translate such
    // errors.
    try {
      (void)content::loadBook(dir.path(), "TB", content::kJoshua);
      ADD_FAILURE() << "loaded without error";
    } catch (const content::ContentError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(path.string() + ": ")) << message;
      EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
  }
}

TEST(BookLoad, RefusesUnreadableAndMalformedFiles) {
  struct Raw {
    const char* name;
    std::string bytes;
    // Every one of these must occur in the message, in any order.
    std::vector<std::string> fragments;
  };
  // A valid document with one byte broken inside a verse text.
  std::string badUtf8 = testsupport::makeBookJson("BLIVRE", content::kDaniel).dump();
  // Relies on the generated texts containing this word. The literal is split because "c" is a hex
  // digit and would be taken into the escape before it.
  const std::size_t at = badUtf8.find(
      "vers\xC3\xAD"
      "culo");
  // "vers" takes 4 bytes, so at + 4 is the first byte of the accented letter. FF occurs nowhere in
  // valid UTF-8, so the error must name exactly this offset.
  badUtf8[at + 4] = '\xFF';
  // Columns count from 1 and byte offsets from 0. The truncated text is 29 bytes long, so its
  // error is at column 30, just past the end; in the overlong case 10 bytes come before the bad
  // sequence, so it starts at byte 10. The text with a NUL needs an explicit length of 5, or the
  // string would end at the NUL, and its expected offset is the size of the valid document before
  // it.
  const std::vector<Raw> cases = {
      {"truncated", "{\"code\": \"DAN\", \"chapters\": [", {"malformed JSON", "line 1, column 30"}},
      {"second line", "{\n  \"code\": \"DAN\",,\n}", {"malformed JSON", "line 2"}},
      {"empty", "", {"malformed JSON"}},
      {"trailing garbage", "{} x", {"malformed JSON"}},
      {"bad byte", badUtf8, {"invalid UTF-8 at byte " + std::to_string(at + 4)}},
      {"overlong", "{\"code\": \"\xC0\xAF\"}", {"invalid UTF-8 at byte 10"}},
      {"surrogate", "{\"code\": \"\xED\xA0\x80\"}", {"invalid UTF-8 at byte 10"}},
      {"cut sequence at end", "{}\xE2\x82", {"invalid UTF-8 at byte 2"}},
      {"number beyond double", "{\"code\": \"DAN\", \"chapters\": [{\"number\": 1e999}]}", {"malformed JSON", "1e999"}},
      {"negative number beyond double", "{\"code\": \"DAN\", \"n\": -1e400}", {"malformed JSON", "-1e400"}},
      {"text after a NUL",
       testsupport::makeBookJson("BLIVRE", content::kDaniel).dump() + std::string("\0junk", 5),
       {"NUL byte at byte " + std::to_string(testsupport::makeBookJson("BLIVRE", content::kDaniel).dump().size())}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const auto path = testsupport::writeRawBook(dir.path(), "BLIVRE", content::kDaniel, c.bytes);
    try {
      (void)content::loadBook(dir.path(), "BLIVRE", content::kDaniel);
      ADD_FAILURE() << "loaded without error";
    } catch (const content::ContentError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with(path.string() + ": ")) << message;
      for (const auto& f : c.fragments) EXPECT_NE(message.find(f), std::string::npos) << message;
    }
  }
}

TEST(BookLoad, RefusesMissingFileDirectoryAndUnknownNames) {
  ScopedTempDir dir;
  // Looks for a fragment only, since an unknown version or book need not have a file path to put
  // in front.
  const auto expectError = [&](std::string_view version, std::string_view code, const std::string& fragment) {
    try {
      (void)content::loadBook(dir.path(), version, code);
      ADD_FAILURE() << "loaded " << version << " " << code;
    } catch (const content::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
  };
  expectError("BLIVRE", content::kJoshua, "JOS.json: file not found");
  // Creates JOS.json itself as a directory, along with its parents, so the path exists but cannot
  // be read as a file.
  std::filesystem::create_directories(content::bookPath(dir.path(), "TB", content::kJoshua));
  expectError("TB", content::kJoshua, "JOS.json: is a directory");
  // No file exists for this version or for the book below, so "unknown" instead of "file not
  // found" shows that the names are judged ahead of the file.
  expectError("KJV", content::kJoshua, "unknown version \"KJV\"");
  expectError("TB", "GEN", "unknown book \"GEN\"");
}

// Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never ends, so
// the loader must find out what kind of file it has before it waits or reads to the end.
TEST(BookLoad, RefusesWhatIsNotAPlainFileByItsReason) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    const char* fragment;
  };
  // An ASSERT inside one of these lambdas returns from the lambda only; the checks in the loop
  // still run.
  const std::vector<Case> cases = {
      {"FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"endless device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"link loop",
       [](const auto& p) {
         // The two links point at each other, so resolving either fails with ELOOP, whose Linux
         // message is the fragment expected here.
         std::filesystem::create_symlink(p.string() + ".b", p);
         std::filesystem::create_symlink(p, p.string() + ".b");
       },
       "Too many levels of symbolic links"},
      {"3 GB file",
       [](const auto& p) {
         testsupport::writeFile(p, "");
         // Extends the empty file without writing data, which file systems with sparse files store
         // in almost no space. 3 * 1073741824 gives the 3221225472 in the message; the LL suffix
         // is needed because the value does not fit a 32-bit int.
         std::filesystem::resize_file(p, 3LL << 30);
       },
       "3221225472 bytes, larger than"},
      {"dangling link", [](const auto& p) { std::filesystem::create_symlink(p.string() + ".gone", p); },
       "file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const std::filesystem::path path = content::bookPath(dir.path(), "BLIVRE", content::kJoshua);
    // Only the parent is created, as each plant function makes the last path component itself.
    std::filesystem::create_directories(path.parent_path());
    c.plant(path);
    // Stays empty if the load succeeds, and then the prefix check below fails, so no separate
    // failure is needed in the try block.
    std::string message;
    EXPECT_TRUE(testsupport::finishesWithoutWaitingOnFifo(path, [&] {
      try {
        (void)content::loadBook(dir.path(), "BLIVRE", content::kJoshua);
      } catch (const content::ContentError& e) {
        message = e.what();
      }
    }));
    EXPECT_TRUE(message.starts_with(path.string() + ": ")) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
  }
}

TEST(LibraryLoad, LoadsAllThreeBooksOfOneVersion) {
  ScopedTempDir dir;
  testsupport::writeBookDirectory(dir.path());
  const content::Library lib = content::loadLibrary(dir.path(), "TB");
  EXPECT_EQ(lib.version, "TB");
  EXPECT_EQ(lib.joshua.code, content::kJoshua);
  EXPECT_EQ(lib.daniel.code, content::kDaniel);
  EXPECT_EQ(lib.ecclesiastes.code, content::kEcclesiastes);
  EXPECT_EQ(lib.joshua.chapters[0][0], testsupport::verseText("TB", content::kJoshua, 1, 1));
}

// One broken book must not stop the others from being tried. Faults come in the order Daniel,
// Ecclesiastes, and what() joins their messages with a line feed between them and none at the end.
TEST(LibraryLoad, ReportsEveryFailedBookSeparately) {
  ScopedTempDir dir;
  testsupport::writeBook(dir.path(), "BLIVRE", content::kJoshua);
  testsupport::writeRawBook(dir.path(), "BLIVRE", content::kDaniel, "[");
  // ECC absent.
  try {
    (void)content::loadLibrary(dir.path());
    ADD_FAILURE() << "loaded without error";
  } catch (const content::LibraryError& e) {
    // Two faults, not three, also shows that the default version finds the BLIVRE Joshua written
    // above. The ASSERT guards the indexing that follows.
    ASSERT_EQ(e.faults().size(), 2u);
    EXPECT_EQ(e.faults()[0].code, "DAN");
    EXPECT_NE(e.faults()[0].message.find("DAN.json: malformed JSON"), std::string::npos);
    EXPECT_EQ(e.faults()[1].code, "ECC");
    EXPECT_NE(e.faults()[1].message.find("ECC.json: file not found"), std::string::npos);
    EXPECT_EQ(std::string(e.what()), e.faults()[0].message + "\n" + e.faults()[1].message);
  }
}

// nlohmann reports a number too large for a double as out_of_range, not as a parse error. If
// loadBook let that type through, it would end loadLibrary before Ecclesiastes was tried.
TEST(LibraryLoad, ANumberBeyondDoubleInOneBookHidesNoOtherFault) {
  ScopedTempDir dir;
  testsupport::writeBook(dir.path(), "BLIVRE", content::kJoshua);
  std::string dan = testsupport::makeBookJson("BLIVRE", content::kDaniel).dump();
  // The 10 replaced characters are exactly "number":1 with its quotes. The search works because
  // dump() without an indent puts no blank after the colon.
  dan.replace(dan.find("\"number\":1"), 10, "\"number\":1e999");
  testsupport::writeRawBook(dir.path(), "BLIVRE", content::kDaniel, dan);
  try {
    (void)content::loadLibrary(dir.path());
    ADD_FAILURE() << "loaded without error";
  } catch (const content::LibraryError& e) {
    ASSERT_EQ(e.faults().size(), 2u) << e.what();
    EXPECT_NE(e.faults()[0].message.find("DAN.json: malformed JSON"), std::string::npos) << e.what();
    EXPECT_NE(e.faults()[1].message.find("ECC.json: file not found"), std::string::npos) << e.what();
  }
}

}  // namespace
