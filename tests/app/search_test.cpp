// The reader page's chapter search panel: every outcome of a tap on go.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/app_run.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// From the home page to chapter 5, scrolled away from the top so that a
// rebuild shows in the scrollbar.
const std::string kOnChapter5 =
    "type InputFieldprocurar 5\ntap Button1\nframes 6\n"
    "drag 400 900 400 300 0.5\nframes 2\n";

// Opens the panel, types the text if there is some and taps go, then lets enough frames pass for a
// rebuild. An empty text adds no type step, so go meets the field as opening left it. The panel
// must be closed beforehand, as the same button would close an open one; calls can therefore be
// chained only after a go that closed it.
std::string search(const std::string& typed) {
  std::string s = "tap Buttonprocurar\nframes 1\n";
  if (!typed.empty()) s += "type InputField " + typed + "\n";
  return s + "tap Buttonhino\nframes 6\n";
}

// The search field has no dump step of its own here: it is printed along with Panelprocurar.
const std::string kLook = "dump Textcomp0\ndump Panelprocurar\ndump Scrollbar\n";

struct Outcome {
  const char* what;
  std::string steps;  // after reaching chapter 5
  int chapter;        // shown afterwards
  bool rebuilt;       // the last go rebuilt the page (closed panel, top)
};

TEST(SearchPanel, EveryOutcomeOfGo) {
  // A text that reads as a whole number within 32 bits closes the panel and rebuilds the page,
  // even if there is no such chapter; the reader then stays where it was. Letters, a lone sign or
  // a separator change nothing. An empty field goes to the last target: 25 is refused at chapter 5
  // and leaves 5 as the target, so after a next to chapter 6 an empty go returns to 5.
  const Outcome cases[] = {
      {"a number in the book", search("7"), 7, true},
      {"the last chapter", search("24"), 24, true},
      {"the first chapter", search("1"), 1, true},
      {"blanks around and a sign", search(" +7\xC2\xA0"), 7, true},
      {"the chapter already shown", search("5"), 5, true},
      {"above the chapter count", search("25"), 5, true},
      {"far above the count", search("100"), 5, true},
      {"zero", search("0"), 5, true},
      {"negative", search("-3"), 5, true},
      {"empty before any target", search(""), 5, true},
      {"empty after a target", search("7") + search(""), 7, true},
      {"empty keeps the target when the chapter moved on", search("25") + "tap Buttonright\nframes 5\n" + search(""), 5,
       true},
      {"letters", search("abc"), 5, false},
      {"a digit then a letter", search("5a"), 5, false},
      {"a lone minus sign", search("-"), 5, false},
      {"a decimal point", search("7.0"), 5, false},
      {"a thousands separator", search("1,000"), 5, false},
      {"beyond 32 bits", search("2147483648"), 5, false},
      {"a very long text", search(std::string(200, '7')), 5, false},
  };
  AppSandbox box;
  for (const Outcome& c : cases) {
    RunResult r = box.run(kOnChapter5 + "dump Scrollbar\n" + c.steps + kLook);
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    // The first dump is the bar before the search and object() gives the last one, after it. The
    // drag matters because a rebuild puts the bar at 1, which could not be told from a bar that
    // was there already.
    double scrolled = r.dumped().front()["value"];
    ASSERT_LT(scrolled, 1.0) << "the drag scrolled chapter 5 down";
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(c.chapter)) << c.what;
    json panel = r.object("Panelprocurar");
    json field = r.object("InputField");
    if (c.rebuilt) {
      EXPECT_EQ(panel["local"], json({3000.0, 0.0, 0.0})) << c.what << ": the panel closes";
      EXPECT_EQ(field["inputText"], "") << c.what << ": the field is cleared";
      EXPECT_EQ(r.object("Scrollbar")["value"], 1.0) << c.what << ": shown from the top";
      // At least two, because cases with two searches or a chapter tap build more often.
      EXPECT_GE(countLines(r.log, "versi0"), 2) << c.what;
    } else {
      EXPECT_EQ(panel["local"], json({0.0, 0.0, 0.0})) << c.what << ": the panel stays open";
      EXPECT_FALSE(field["inputText"].get<std::string>().empty()) << c.what << ": with the text";
      EXPECT_EQ(r.object("Scrollbar")["value"], scrolled) << c.what << ": no rebuild";
      EXPECT_EQ(countLines(r.log, "versi0"), 1) << c.what;
      EXPECT_EQ(countLines(r.log, "ok"), 0) << c.what;
      EXPECT_EQ(countLines(r.log, "enable"), 0) << c.what;
    }
  }
}

struct LogCase {
  std::string steps;
  std::vector<std::string> log;  // after the first build's "versi0"
};

TEST(SearchPanel, LogsWhichBranchTheTapTook) {
  // "clickpro" comes from the button that opens and closes the panel, so a go on letters logs
  // nothing at all. A number above the chapter count still logs "ok" before the rebuild, while 0
  // does not; an empty field logs "enable" instead.
  const LogCase cases[] = {
      {search("7"), {"clickpro", "ok", "versi0"}},
      {search("25"), {"clickpro", "ok", "versi0"}},
      {search("0"), {"clickpro", "versi0"}},  // a refused small number is not "ok"
      {search(""), {"clickpro", "enable", "versi0"}},
      {search("x"), {"clickpro"}},
      {"tap Buttonprocurar\nframes 1\ntap Buttonprocurar\nframes 6\n", {"clickpro", "clickpro"}},
  };
  AppSandbox box;
  for (const LogCase& c : cases) {
    RunResult r = box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\n" + c.steps);
    ASSERT_EQ(r.status, 0) << r.err;
    auto first = std::find(r.log.begin(), r.log.end(), "versi0");
    // Guards first + 1 below, which would step past the end if no build had been logged.
    ASSERT_NE(first, r.log.end());
    EXPECT_EQ(std::vector<std::string>(first + 1, r.log.end()), c.log) << c.steps;
  }
}

TEST(SearchPanel, TheSearchButtonOpensAndClosesWithoutAJump) {
  AppSandbox box;
  RunResult r = box.run(kOnChapter5 + "dump Scrollbar\ntap Buttonprocurar\nframes 1\ntype InputField 9\n" +
                        "dump Panelprocurar\ntap Buttonprocurar\nframes 6\n" + kLook);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> panels;
  for (const json& j : r.dumped())
    if (j["name"] == "Panelprocurar") panels.push_back(j["local"]);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0], json({0.0, 0.0, 0.0}));
  EXPECT_EQ(panels[1], json({3000.0, 0.0, 0.0}));
  EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(5));
  EXPECT_EQ(r.object("Scrollbar")["value"], r.dumped().front()["value"]) << "no rebuild";
  // Opening again clears what was typed and arms the panel anew.
  RunResult again = box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\n" + search("9") + search("") +
                            "tap Buttonprocurar\nframes 1\ntype InputField 3\ntap Buttonprocurar\nframes 1\n"
                            "tap Buttonprocurar\nframes 1\ndump InputField\n" +
                            "tap Buttonhino\nframes 6\n" + kLook);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.object("InputField")["inputText"], "") << "opening clears the field";
  // The 3 was typed but the panel was closed without go, so it must not have become the target.
  EXPECT_EQ(again.object("Textcomp0")["text"], joshuaHeader(9)) << "an empty go keeps the last target";
}

TEST(SearchPanel, JumpsTheSameUnderAnyTickOrder) {
  AppSandbox box;
  // The jump must not depend on which component ticks first, so one script runs under three
  // shuffles.
  for (uint32_t seed : {1u, 2u, 7u}) {
    RunOptions o;
    o.shuffleSeed = seed;
    RunResult r = box.run("type InputFieldprocurar 5\ntap Button1\nframes 6\n" + search("12") + search("") +
                              search("30") + "tap Buttonleft\nframes 5\n" + kLook,
                          o);
    ASSERT_EQ(r.status, 0) << r.err;
    // 12, then 12 again, then 30 is refused for the current 12; previous: 11.
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(11)) << "seed " << seed;
    EXPECT_EQ(r.object("Panelprocurar")["local"], json({3000.0, 0.0, 0.0})) << "seed " << seed;
  }
}

}  // namespace
