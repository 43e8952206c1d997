// The app's flow between its two pages: the home page's chapter entry, the
// back key and the objects that survive page loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/state/state.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

std::vector<std::string> pages(const RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.out) {
    json j = json::parse(l, nullptr, false);
    if (j.is_object() && j.contains("page")) out.push_back(j["page"]);
  }
  return out;
}

struct EntryCase {
  const char* typed;  // what the user types into the home page's field
  int chapter;        // the chapter that opens
};

TEST(HomeChapterEntry, OpensTheTypedChapterFromTheTopOrChapterOne) {
  const EntryCase cases[] = {
      {"5", 5},   {"24", 24}, {"1", 1},   {" +7\xC2\xA0", 7},  // blanks around and a plus sign
      {"007", 7}, {"25", 1},  {"100", 1}, {"0", 1},           {"-3", 1}, {"-2147483648", 1},
  };
  AppSandbox box;
  for (const EntryCase& c : cases) {
    RunResult r = box.run(std::string("type InputFieldprocurar ") + c.typed +
                          "\ntap Button1\nframes 6\npage\ndump Textcomp0\ndump Scrollbar\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pages(r), std::vector<std::string>{"pagina1"}) << c.typed;
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(c.chapter)) << c.typed;
    EXPECT_EQ(r.object("Textcomp0")["fontSize"], 40) << c.typed;
    EXPECT_EQ(r.object("Scrollbar")["value"], 1.0) << c.typed << ": from the top";
    EXPECT_EQ(countLines(r.log, "versi0"), 1) << c.typed << ": one plain build";
    EXPECT_EQ(countLines(r.log, "versi1"), 0) << c.typed;
  }
}

TEST(HomeChapterEntry, AnEmptyFieldShowsZeroAndOpensChapterOne) {
  // The page is replaced in the frame of the tap, so look at the field
  // between the click handler and the end of that frame.
  InProcessApp a;
  a.start();
  eng::Engine& e = a.e();
  e.frame(1.0f / 60);
  const auto& listeners = e.find("Button1").get<eng::Button>().listeners();
  ASSERT_EQ(listeners.size(), 1u);
  listeners[0]();
  EXPECT_EQ(e.find("InputFieldprocurar").get<eng::InputField>().text(), "0");
  EXPECT_FALSE(e.find("Placeholder").get<eng::Text>().enabled()) << "the hint hides behind the 0";
  EXPECT_EQ(e.currentPage(), "inicio") << "the load waits for the end of the frame";
  e.frame(1.0f / 60);
  EXPECT_EQ(e.currentPage(), "pagina1");
  EXPECT_EQ(app::state::Scriptbutton::buttoncapi2, 0);

  // The same as a user does it, under shuffled tick orders too.
  AppSandbox box;
  for (std::optional<uint32_t> seed : plainAndShuffled({3, 11})) {
    RunOptions ro;
    ro.shuffleSeed = seed;
    RunResult r = box.run("tap Button1\nframes 6\npage\ndump Textcomp0\n", ro);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pages(r), std::vector<std::string>{"pagina1"});
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(1));
  }
}

TEST(HomeChapterEntry, TextThatIsNoWholeNumberChangesNothing) {
  const char* typed[] = {"abc",     "5a", "-", "+", "1.5", "1,000", "1 2", "2147483648", "99999999999999999999",
                         "\xD9\xA3"};  // an Arabic-Indic three: a digit, but not a decimal one
  AppSandbox box;
  for (const char* t : typed) {
    RunResult r = box.run(std::string("type InputFieldprocurar ") + t +
                          "\ntap Button1\nframes 3\ntap Button1\nframes 3\npage\ndump InputFieldprocurar\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pages(r), std::vector<std::string>{"inicio"}) << t;
    json field = r.object("InputFieldprocurar");
    // The field keeps what fits in it (12 characters).
    std::string kept = std::string(t).substr(0, 12);
    EXPECT_EQ(field["inputText"], kept) << t;
  }
  // Nothing was saved on the way: no preferences file, nothing else written.
  EXPECT_FALSE(std::filesystem::exists(box.prefsFile()));
  EXPECT_FALSE(std::filesystem::exists(box.prefsFile().parent_path()));
}

TEST(BackKey, LeavesTheReaderAndQuitsFromHome) {
  AppSandbox box;
  for (std::optional<uint32_t> seed : plainAndShuffled({5})) {
    RunOptions o;
    o.shuffleSeed = seed;
    // The lines after the quitting press never run.
    RunResult r = box.run(
        "type InputFieldprocurar 9\ntap Button1\nframes 6\npage\n"
        "back\nframes 2\npage\n"
        "back\npage\nframes 1\npage\n",
        o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pages(r), (std::vector<std::string>{"pagina1", "inicio"}));
    // The home page's surviving objects started once: the duplicates that
    // came with the home page again removed themselves before their start.
    EXPECT_EQ(countLines(r.log, "buttons.length = 2"), 1);
  }
}

TEST(BackKey, OnePressOnTheReaderLoadsHomeOnceAndOnlyTheNextPressQuits) {
  AppSandbox box;
  RunResult r = box.run(
      "type InputFieldprocurar 3\ntap Button1\nframes 3\n"  // leave in the middle of the build
      "back\npage\nframes 30\npage\n"
      "type InputFieldprocurar 4\ntap Button1\nframes 6\npage\ndump Textcomp0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pages(r), (std::vector<std::string>{"inicio", "inicio", "pagina1"}));
  EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(4));
}

TEST(BackKey, QuitsFromHomeAtOnce) {
  AppSandbox box;
  RunResult r = box.run("back\npage\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(pages(r).empty());
}

}  // namespace
