// The quick reader of plain book files must give what the full reader gives,
// or decline and leave the file to it: never a book the full reader would
// refuse or read otherwise.
#include "content/plain_book.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/text.h"
#include "tests/support/test_book.h"

namespace {

using nlohmann::json;

json ecclesiastes() { return testsupport::makeBookJson("BLIVRE", content::kEcclesiastes); }

void setText(json& doc, int chapter, int verse, const std::string& text) {
  doc["chapters"][chapter - 1]["verses"][verse - 1]["text"] = text;
}

// Whatever the quick reader takes, the full reader reads to the same book.
void expectSameAsFull(const std::optional<content::Book>& quick, const std::string& text) {
  ASSERT_TRUE(quick.has_value());
  const content::Book full = content::parseBookInFull(text, "BLIVRE", content::kEcclesiastes, "ECC.json");
  EXPECT_EQ(quick->version, full.version);
  EXPECT_EQ(quick->code, full.code);
  EXPECT_EQ(quick->name, full.name);
  EXPECT_EQ(quick->chapters, full.chapters);
  EXPECT_TRUE(full.lacking.empty());
}

TEST(PlainBook, ReadsPlainFilesAsTheFullReaderDoesAndDeclinesTheRest) {
  // A verse whose text the JSON escapes every way a shipped file may.
  const std::string escaped = "a \"citação\" \\ barra / tab\tfim \xF0\x9F\x98\x80";
  struct Case {
    const char* name;
    std::function<std::string()> text;
    bool quick;  // whether the quick reader takes it
  };
  const Case cases[] = {
      {"compact", [] { return ecclesiastes().dump(); }, true},
      {"indented", [] { return ecclesiastes().dump(2); }, true},
      {"every accent and an emoji as \\u escapes (a surrogate pair)",
       [&] {
         json d = ecclesiastes();
         setText(d, 3, 4, escaped);
         return d.dump(-1, ' ', true);
       },
       true},
      {"quotes, backslash, slash and tab escaped",
       [] {
         std::string t = ecclesiastes().dump();
         const std::string verse = "\"text\":\"";
         return t.insert(t.find(verse) + verse.size(), "\\\"x\\\\y\\/z\\t ");
       },
       true},
      {"members in another order, with others the book does not read",
       [] {
         json d = ecclesiastes();
         nlohmann::ordered_json o;
         o["chapters"] = json::array();
         for (const json& c : d["chapters"]) {
           nlohmann::ordered_json ch;
           ch["verses"] = json::array();
           for (const json& v : c["verses"])
             ch["verses"].push_back({{"text", v["text"]}, {"x", nullptr}, {"number", v["number"]}});
           ch["number"] = c["number"];
           ch["extra"] = -7;
           o["chapters"].push_back(ch);
         }
         o["flag"] = true;
         o["name"] = d["name"];
         o["code"] = d["code"];
         return o.dump();
       },
       true},
      // Left to the full reader: what it refuses, reads otherwise, or what
      // the quick one does not try.
      {"a verse lacking (a number skipped)",
       [] {
         json d = ecclesiastes();
         d["chapters"][1]["verses"].erase(2);
         return d.dump();
       },
       false},
      {"an escaped line break in a text",
       [] {
         json d = ecclesiastes();
         setText(d, 1, 1, "um\ndois");
         return d.dump();
       },
       false},
      {"a blank text",
       [] {
         json d = ecclesiastes();
         setText(d, 1, 1, " \t ");
         return d.dump();
       },
       false},
      {"a verse number 2.0",
       [] {
         std::string t = ecclesiastes().dump();
         return t.replace(t.find("\"number\":2"), 10, "\"number\":2.0");
       },
       false},
      {"a number beyond a double in a member not read",
       [] {
         std::string t = ecclesiastes().dump();
         return t.insert(1, "\"id\":1e400,");
       },
       false},
      {"a text given twice",
       [] {
         std::string t = ecclesiastes().dump();
         return t.insert(t.find("\"text\":"), "\"text\":\"outro\",");
       },
       false},
      {"an object in a member not read", [] { return ecclesiastes().dump().insert(1, "\"meta\":{\"a\":1},"); }, false},
      {"a lone surrogate",
       [] {
         std::string t = ecclesiastes().dump();
         const std::string verse = "\"text\":\"";
         return t.insert(t.find(verse) + verse.size(), "\\ud800");
       },
       false},
      {"bytes after the book", [] { return ecclesiastes().dump() + " x"; }, false},
      {"a trailing comma",
       [] {
         std::string t = ecclesiastes().dump();
         return t.insert(t.size() - 1, ",");
       },
       false},
      {"another book's code",
       [] {
         json d = ecclesiastes();
         d["code"] = "DAN";
         return d.dump();
       },
       false},
      {"a chapter short of a verse",
       [] {
         json d = ecclesiastes();
         d["chapters"][11]["verses"].erase(13);
         return d.dump();
       },
       false},
      {"a chapter too many",
       [] {
         json d = ecclesiastes();
         d["chapters"].push_back(d["chapters"][0]);
         d["chapters"][12]["number"] = 13;
         return d.dump();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text();
    const std::optional<content::Book> quick = content::readPlainBook(text, "BLIVRE", content::kEcclesiastes);
    ASSERT_EQ(quick.has_value(), c.quick);
    if (quick) expectSameAsFull(quick, text);
  }
  json d = ecclesiastes();
  setText(d, 3, 4, escaped);
  const std::optional<content::Book> read =
      content::readPlainBook(d.dump(-1, ' ', true), "BLIVRE", content::kEcclesiastes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->chapters[2][3], escaped);
}

// Bytes changed at random in a plain file: each result is the quick
// reader declining, or the full reader's own book.
TEST(PlainBook, DamagedBytesNeverGiveABookTheFullReaderWouldNot) {
  const std::string plain = ecclesiastes().dump();
  const std::string significant = "\"{}[],:\\0123456789.eE-+ tnu";
  std::mt19937 random(19);
  int taken = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text = plain;
    for (int k = 0; k <= i % 3; ++k) text[random() % text.size()] = significant[random() % significant.size()];
    // The reader's callers check the encoding first (parseBook does).
    if (content::text::firstInvalidUtf8(text)) continue;
    const std::optional<content::Book> quick = content::readPlainBook(text, "BLIVRE", content::kEcclesiastes);
    if (!quick) continue;
    ++taken;
    SCOPED_TRACE(text);
    expectSameAsFull(quick, text);
  }
  // Most changes fall inside a verse's text and keep the file sound.
  EXPECT_GT(taken, 0);
}

}  // namespace
