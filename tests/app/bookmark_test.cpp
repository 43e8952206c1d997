// The bookmark: the save on the reader page, its flash, and continue on the
// home page.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "app/prefs_file.h"
#include "engine/platform/prefs.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// std::to_chars without a precision writes the fewest digits that read back as the same float, so
// 1.0f gives "1" and 0.5f gives "0.5". It adds no terminating zero, so the string is cut at the
// returned end pointer. Any float fits in the 32 bytes.
std::string shortest(float f) {
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  return std::string(buf, end);
}

// Prepares a preferences file before the app runs: fill changes the values in memory and flush
// writes them out. The format must be the one the tests read with, app::kPrefsFormat. A failed
// ASSERT here leaves only this helper; the calling test is marked failed but carries on.
void writeStore(const std::filesystem::path& file, const std::function<void(eng::Preferences&)>& fill) {
  eng::Preferences p(file.string(), app::kPrefsFormat);
  fill(p);
  ASSERT_TRUE(p.flush()) << p.lastError();
}

// Must start on the home page, where Buttonget is. The six frames give the reader page time to
// open and restore the position before the dumps. Tests that dump the Scrollbar earlier find this
// dump second in r.dumps.
const std::string kContinue = "tap Buttonget\nframes 6\ndump Textcomp0\ndump Textcomp1\ndump Scrollbar\n";

// Runs once in order and once for each shuffle seed, so the round trip must not depend on the
// order the shuffle changes. Chapter 9 is stored as index 8.
TEST(Bookmark, SaveBackAndContinueReopenTheSameChapterSizeAndPosition) {
  for (std::optional<uint32_t> seed : plainAndShuffled({4, 9})) {
    AppSandbox box;
    RunOptions o;
    o.shuffleSeed = seed;
    RunResult r = box.run(
        "type InputFieldprocurar 9\ntap Button1\nframes 6\n"
        "tap Buttonsize\nframes 5\ntap Buttonsize\nframes 5\n"  // 40 -> 60
        "drag 400 900 400 500 0.3\nframes 2\ndump Scrollbar\n"
        "tap Buttonmarcador\nframes 2\nback\nframes 2\n" +
            kContinue,
        o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> bars = r.dumps("Scrollbar");
    ASSERT_EQ(bars.size(), 2u);
    float saved = bars[0]["value"].get<float>();
    // 1 is the top of the chapter and also what a reader without a bookmark shows. Without a real
    // scroll, the comparison of the two bars would pass even if nothing had been restored.
    ASSERT_LT(saved, 1.0f) << "the drag scrolled down";
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(9));
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], 60);
    // Compared exactly, not within a tolerance: the position must come through the store without
    // losing a bit.
    EXPECT_EQ(bars[1]["value"], bars[0]["value"]);
    // The save's two lines: the chapter index, then the position read back
    // as its shortest decimal; then the restoring build.
    auto at = std::find(r.log.begin(), r.log.end(), "8");
    ASSERT_NE(at, r.log.end()) << "seed " << seed.value_or(0);
    // At least three lines must exist from the match on, or the reads of at + 1 and the range from
    // at + 2 below would leave the log.
    ASSERT_LT(at + 2, r.log.end());
    EXPECT_EQ(*(at + 1), shortest(saved));
    EXPECT_EQ(std::vector<std::string>(at + 2, r.log.end()), std::vector<std::string>{"versi1"});

    // The store holds exactly the three keys, and a new run continues too.
    eng::Preferences p(box.prefsFile().string(), app::kPrefsFormat);
    EXPECT_EQ(p.getInt("capitulo"), 8);
    EXPECT_EQ(p.getFloat("versiculo"), saved);
    EXPECT_EQ(p.getInt("fonte"), 60);
    // A second run in the same sandbox shares only the files with the first, so what it restores
    // must come from disk.
    RunResult next = box.run(kContinue, o);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.object("Textcomp0")["text"], joshuaHeader(9));
    EXPECT_EQ(next.object("Textcomp1")["fontSize"], 60);
    EXPECT_EQ(next.object("Scrollbar")["value"], bars[0]["value"]);
    EXPECT_EQ(countLines(next.log, "versi1"), 1);
    // The bookmark went to the preferences file only; the place kept in the
    // chapter read goes to the settings file beside it, the chapters read to
    // the annotations' database.
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(box.prefsFile().parent_path()))
      files.push_back(f.path().filename().string());
    // directory_iterator gives entries in no specified order, so the names are sorted before the
    // comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"annotations.db", "prefs.json", "settings.json"}));
  }
}

TEST(Bookmark, ASaveAtTheTopLogsPlainNumbers) {
  AppSandbox box;
  RunResult r = box.run("type InputFieldprocurar 3\ntap Button1\nframes 6\ntap Buttonmarcador\nframes 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto at = std::find(r.log.begin(), r.log.end(), "versi0");
  ASSERT_NE(at, r.log.end());
  // Chapter 3 is index 2, and the untouched position 1.0 is written as "1". The range runs to the
  // end of the log, so an extra line after the save fails too.
  EXPECT_EQ(std::vector<std::string>(at + 1, r.log.end()), (std::vector<std::string>{"2", "1"}));
}

// The store starts with two foreign keys and an old bookmark at index 20. Saving in chapter 2 must
// remove the first two and replace 20 with 1; the size is the reader's default of 40.
TEST(Bookmark, ASaveClearsEveryOtherKey) {
  AppSandbox box;
  writeStore(box.prefsFile(), [](eng::Preferences& p) {
    p.setInt("outra", 7);
    p.setFloat("lixo", 0.5f);
    p.setInt("capitulo", 20);
  });
  RunResult r = box.run("type InputFieldprocurar 2\ntap Button1\nframes 6\ntap Buttonmarcador\nframes 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  eng::Preferences p(box.prefsFile().string(), app::kPrefsFormat);
  EXPECT_FALSE(p.has("outra"));
  EXPECT_FALSE(p.has("lixo"));
  EXPECT_EQ(p.getInt("capitulo"), 1);
  EXPECT_TRUE(p.has("versiculo"));
  EXPECT_EQ(p.getInt("fonte"), 40);
}

struct NoBookmark {
  const char* what;
  // Fills the store before the run; a null function means that no preferences file is written at
  // all.
  std::function<void(eng::Preferences&)> store;
};

// The text size decides whether there is a bookmark. Several cases store index 6 and position 0.5,
// yet chapter 1 at position 1.0 is expected, so a missing or unusable size discards the other two
// values as well. The log tells the builds apart: versi0 for a plain one, versi1 for a restoring
// one.
TEST(Bookmark, ContinueWithoutASaveOpensChapterOneFromTheTopAtTheDefaultSize) {
  const NoBookmark cases[] = {
      {"no store at all", nullptr},
      {"only other keys", [](eng::Preferences& p) { p.setInt("outra", 3); }},
      {"a chapter without a text size", [](eng::Preferences& p) { p.setInt("capitulo", 6); }},
      // Sizes that would show nothing count as none.
      {"a text size stored as a float",
       [](eng::Preferences& p) {
         p.setInt("capitulo", 6);
         p.setFloat("versiculo", 0.5f);
         p.setFloat("fonte", 40.0f);
       }},
      {"a text size of 0",
       [](eng::Preferences& p) {
         p.setInt("capitulo", 6);
         p.setFloat("versiculo", 0.5f);
         p.setInt("fonte", 0);
       }},
      {"a negative text size",
       [](eng::Preferences& p) {
         p.setInt("capitulo", 6);
         p.setFloat("versiculo", 0.5f);
         p.setInt("fonte", -30);
       }},
  };
  for (const NoBookmark& c : cases) {
    AppSandbox box;
    if (c.store) writeStore(box.prefsFile(), c.store);
    RunResult r = box.run(kContinue);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(1)) << c.what;
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], 40) << c.what;
    EXPECT_EQ(r.object("Scrollbar")["value"], 1.0) << c.what << ": the top";
    EXPECT_EQ(countLines(r.log, "versi0"), 1) << c.what;
    EXPECT_EQ(countLines(r.log, "versi1"), 0) << c.what;
  }
}

TEST(Bookmark, AStoredChapterOutsideTheBookOpensChapterOneWithWorkingNavigation) {
  // Valid indexes run from 0 to 23, so 24 is the first one past the end. The INT limits would
  // overflow if a step of one were taken from them before the range check.
  for (int stored : {24, 99, -1, INT_MIN, INT_MAX}) {
    AppSandbox box;
    writeStore(box.prefsFile(), [stored](eng::Preferences& p) {
      p.setInt("capitulo", stored);
      p.setFloat("versiculo", 0.5f);
      p.setInt("fonte", 50);
    });
    RunResult r = box.run(kContinue +
                          "tap Buttonright\nframes 5\ndump Textcomp0\n"
                          "tap Buttonleft\nframes 5\ntap Buttonleft\nframes 5\ndump Textcomp0\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> headers = r.dumps("Textcomp0");
    // One header comes from kContinue and two from the steps after it: right goes from chapter 1
    // to 2, then left twice goes through 1 and wraps to 24.
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0]["text"], joshuaHeader(1)) << stored;
    // The rest of the bookmark still applies.
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], 50) << stored;
    EXPECT_EQ(r.dumps("Scrollbar").at(0)["value"], 0.5) << stored;
    EXPECT_EQ(headers[1]["text"], joshuaHeader(2)) << stored << ": next";
    EXPECT_EQ(headers[2]["text"], joshuaHeader(24)) << stored << ": previous wraps";
    EXPECT_TRUE(r.diag.empty()) << stored << ": " << r.diag.front();
  }
}

// Huge stored sizes reach the rows unchanged and draw (the glyphs saturate
// at the rasteriser's largest size), pages of them scrolled, without an
// overflow on the way to the pixels.
TEST(Bookmark, AHugeStoredTextSizeReachesTheRowsAndDraws) {
  for (const int stored : {30000000, INT_MAX}) {
    AppSandbox box;
    writeStore(box.prefsFile(), [stored](eng::Preferences& p) {
      p.setInt("capitulo", 2);
      p.setFloat("versiculo", 0.5f);
      p.setInt("fonte", stored);
    });
    const std::string shot = (box.root() / "shot.png").string();
    // Both screenshots go to the same path, so the size check below sees the one taken after the
    // scroll.
    RunResult r =
        box.run(kContinue + "screenshot " + shot + "\ndrag 400 900 400 300 0.3\nframes 2\nscreenshot " + shot + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(3)) << stored;
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], stored);
    EXPECT_GT(std::filesystem::file_size(shot), 0u) << stored;
  }
}

// Only the position is replaced: index 6 still opens chapter 7 at size 50. The drag and second
// save then show that the bad value does not linger in the scrollbar or return to the store.
TEST(Bookmark, AStoredPositionThatIsNotANumberRestoresAsTheTopAndIsNotSavedAgain) {
  for (const float stored : {std::nanf(""), HUGE_VALF, -HUGE_VALF}) {
    AppSandbox box;
    writeStore(box.prefsFile(), [stored](eng::Preferences& p) {
      p.setInt("capitulo", 6);
      p.setFloat("versiculo", stored);
      p.setInt("fonte", 50);
    });
    RunResult r =
        box.run(kContinue + "drag 400 900 400 500 0.3\nframes 2\ndump Scrollbar\ntap Buttonmarcador\nframes 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> bars = r.dumps("Scrollbar");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(7)) << stored;
    EXPECT_EQ(r.object("Textcomp1")["fontSize"], 50) << stored;
    EXPECT_EQ(bars[0]["value"], 1.0) << stored << ": the top";
    EXPECT_LT(bars[1]["value"].get<float>(), 1.0f) << stored << ": scrolling still works";
    const float saved = eng::Preferences(box.prefsFile().string(), app::kPrefsFormat).getFloat("versiculo");
    // NaN equals nothing, itself included, so this comparison also fails if NaN was saved.
    EXPECT_EQ(saved, bars[1]["value"].get<float>()) << stored;
  }
}

// A drag out to the largest coordinates, and on to infinity twice (whose
// difference is NaN), leaves a position the reader can still scroll from.
TEST(Bookmark, NoDragMakesAScrollPositionThatIsNotANumber) {
  InProcessApp a;
  a.start("pagina1");
  a.frames(6);
  eng::Scrollbar& bar = a.e().find("PanelScroolView").getInChildren<eng::Scrollbar>();
  using Kind = eng::PointerEvent::Kind;
  const float big = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  a.pointer(Kind::Down, {400, 600});
  // Going from big to -big already overflows the difference to -infinity, before any infinite
  // coordinate arrives. The value is checked after each move because a later one could hide a bad
  // result.
  for (const float y : {big, -big, inf, inf, -inf, std::nanf("")}) {
    a.pointer(Kind::Move, {400, y});
    EXPECT_TRUE(std::isfinite(bar.value())) << "after a move to " << y;
  }
  a.pointer(Kind::Up, {400, 600});
  a.frames(2);
  a.pointer(Kind::Down, {400, 300});
  // Moving the pointer down the screen scrolls towards the top. Doing that first gives the
  // 400-unit move back to 300 room to change the value, even if the moves above left the bar at an
  // end.
  a.pointer(Kind::Move, {400, 500});
  a.pointer(Kind::Move, {400, 700});
  const float before = bar.value();
  a.pointer(Kind::Move, {400, 300});
  a.pointer(Kind::Up, {400, 300});
  EXPECT_NE(bar.value(), before) << "the reader still scrolls";
  // Saves the position so that the stored number is checked as well as the live one.
  a.tap("Buttonmarcador");
  EXPECT_TRUE(std::isfinite(eng::Preferences(a.prefsFile().string(), app::kPrefsFormat).getFloat("versiculo")));
}

struct FlashCase {
  const char* what;
  int fps;
  std::string afterSave;                  // steps after the first tap on "Buttonmarcador"
  // Holds one colour for each dump in afterSave; the dump the test takes before the save is not
  // counted.
  std::vector<std::vector<int>> colours;  // "fundo botoes" at each dump
};

TEST(Bookmark, TheButtonBarFlashesBlueForEightTenthsOfASecond) {
  const std::vector<int> blue{118, 118, 255, 168}, grey{118, 118, 118, 168};
  // "fundo botoes" has a blank in its name: dump the page tree that holds it.
  const std::string dump = "dump Canvasleitor\n";
  // In the first case the dumps fall at about 0, 0.5, 0.8 and 1.8 s after the save. In the second,
  // the first dump is 1.2 s after the first save but only 0.7 s after the second, so blue proves
  // the restart; 0.15 s later, at 0.85 s, it is grey. At 1 fps a frame lasts a whole second, so no
  // dump sees blue.
  const FlashCase cases[] = {
      {"one save", 60, dump + "wait 0.5\n" + dump + "wait 0.3\n" + dump + "wait 1\n" + dump, {blue, blue, grey, grey}},
      {"a second save 0.5 s later restarts it",
       60,
       "wait 0.5\ntap Buttonmarcador\nwait 0.7\n" + dump + "wait 0.15\n" + dump,
       {blue, grey}},
      {"a frame longer than 0.8 s ends it at once", 1, dump + "frames 1\n" + dump, {grey, grey}},
  };
  for (const FlashCase& c : cases) {
    AppSandbox box;
    RunOptions o;
    o.fps = c.fps;
    RunResult r =
        box.run("type InputFieldprocurar 2\ntap Button1\nframes 6\n" + dump + "tap Buttonmarcador\n" + c.afterSave, o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> seen = r.dumps("fundo botoes");
    // The extra entry is the resting colour dumped before the save, which is why the loop below
    // compares seen[i + 1] with colours[i].
    ASSERT_EQ(seen.size(), c.colours.size() + 1) << c.what;
    EXPECT_EQ(seen[0]["imageColor"], json(grey)) << c.what << ": the resting colour";
    for (size_t i = 0; i < c.colours.size(); ++i)
      EXPECT_EQ(seen[i + 1]["imageColor"], json(c.colours[i])) << c.what << ", dump " << i + 1;
  }
}

// The flash and the two log lines tell the reader that the bookmark is stored, so both must wait
// for a successful flush. A failure leaves one diagnostic instead, and the run still ends with
// status 0.
TEST(Bookmark, ASaveThatCannotReachTheDiskNeitherFlashesNorLogs) {
  AppSandbox box;
  // A file where the store's folder should be: the flush cannot succeed.
  writeFile(box.prefsFile().parent_path(), "not a folder");
  RunResult r = box.run("type InputFieldprocurar 2\ntap Button1\nframes 6\ntap Buttonmarcador\ndump Canvasleitor\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.log.empty());
  // versi0 comes from building the chapter; a successful save would have put the chapter index and
  // position after it.
  EXPECT_EQ(r.log.back(), "versi0") << "no lines from the save";
  EXPECT_EQ(r.object("fundo botoes")["imageColor"], json({118, 118, 118, 168}));
  EXPECT_EQ(std::count_if(r.diag.begin(), r.diag.end(),
                          [](const std::string& l) { return l.find("bookmark not saved") != std::string::npos; }),
            1);
}

}  // namespace
