// The reader page: the four-stage build, chapter navigation and text size.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/state.h"
#include "tests/support/app_run.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// Runs the app through scripts of taps, drags and frame counts that start on the reader page, then
// checks the dumped objects, the log and the exit status. A build is spread over several frames,
// so a script lets frames pass between a tap and the dump that looks at its result. The number of
// "versi0" lines in the log serves as the number of builds.
const RunOptions kReader{"pagina1", 60, std::nullopt, std::nullopt};

TEST(ReaderBuild, Chapter15IsSixtyFourTouchingRowsUnderTheBoldHeader) {
  AppSandbox box;
  for (uint32_t seed : {0u, 1u, 2u}) {
    RunOptions o = kReader;
    // Seed 0 leaves the option unset, so the first run keeps the plain order and the other two are
    // shuffled.
    if (seed) o.shuffleSeed = seed;
    // Fourteen nexts from chapter 1 reach chapter 15, whose 63 verses and header make the 64 rows.
    RunResult r = box.run("frames 6\n" + repeat("tap Buttonright\nframes 5\n", 14) + "dump Panel2\n", o);
    ASSERT_EQ(r.status, 0) << r.err;
    json panel = r.object("Panel2");
    std::vector<json> rs = r.below("Panel2");
    ASSERT_EQ(rs.size(), 64u) << "seed " << seed;
    EXPECT_EQ(rs[0]["text"], "Josué 15 \n");
    EXPECT_TRUE(rs[0]["bold"]);
    float sum = 0;
    for (size_t i = 0; i < rs.size(); ++i) {
      EXPECT_EQ(rs[i]["name"], "Textcomp" + std::to_string(i));
      EXPECT_EQ(rs[i]["parent"], "Panel2");
      EXPECT_EQ(rs[i]["fontSize"], 40);
      EXPECT_EQ(rs[i]["textColor"], json({0, 0, 0, 255}));
      EXPECT_EQ(rs[i]["size"][0], 676.0);
      if (i == 0) continue;
      EXPECT_FALSE(rs[i]["bold"]);
      EXPECT_EQ(rs[i]["text"].get<std::string>().rfind(std::to_string(i) + " ", 0), 0u);
      double y0 = rs[i - 1]["anchored"][1], h0 = rs[i - 1]["size"][1];
      double y1 = rs[i]["anchored"][1], h1 = rs[i]["size"][1];
      // Positions are row centres, so touching rows lie half of each height apart: heights 40 and
      // 60 give 50.
      EXPECT_NEAR(y0 - y1, (h0 + h1) / 2, 1e-2) << "row " << i << " touches the one above";
      sum += static_cast<float>(h1) + 10;
    }
    double height = panel["size"][1];
    EXPECT_NEAR(height, sum, 1e-2);
    EXPECT_EQ(panel["anchored"][0], 0.0);
    // A height of 2000 gives -510: the position drops by half of the height, so the top edge stays
    // put however long the chapter is.
    EXPECT_NEAR(panel["anchored"][1], -(height * 0.5 - 490), 1e-3);
    EXPECT_NEAR(rs[0]["anchored"][1].get<double>(), height / 2 - 90, 1e-2) << "header 90 below the panel's top";
    EXPECT_EQ(countLines(r.log, "versi0"), 15);
  }
}

struct NavCase {
  const char* what;
  std::string script;
  std::string header;
  int builds;  // "versi0" lines: the first build plus one per tap
};

TEST(ReaderNavigation, PreviousAndNextWrapAndRebuildOncePerTap) {
  // The last case goes back five times from chapter 1 to 20, then forward ten times past 24 to 6;
  // 15 taps and the first build make 16.
  const NavCase cases[] = {
      {"previous from chapter 1", "tap Buttonleft\nframes 5\n", "Josué 24 \n", 2},
      {"next from chapter 24", "tap Buttonleft\nframes 5\ntap Buttonright\nframes 5\n", "Josué 1 \n", 3},
      {"ten nexts from chapter 20", repeat("tap Buttonleft\nframes 5\n", 5) + repeat("tap Buttonright\nframes 5\n", 10),
       "Josué 6 \n", 16},
  };
  AppSandbox box;
  for (const NavCase& c : cases) {
    RunResult r = box.run("frames 6\n" + c.script + "dump Textcomp0\n", kReader);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcomp0")["text"], c.header) << c.what;
    EXPECT_EQ(countLines(r.log, "versi0"), c.builds) << c.what;
  }
}

TEST(ReaderTextSize, CyclesTwentyToSeventyAndKeepsTheScrollPosition) {
  AppSandbox box;
  // Scroll into chapter 1 first, then step the size six times.
  std::string script = "frames 6\ndrag 400 900 400 300 0.5\nframes 2\ndump Scrollbar\n";
  for (int i = 0; i < 6; ++i) script += "tap Buttonsize\nframes 5\ndump Textcomp1\ndump Scrollbar\n";
  RunResult r = box.run(script, kReader);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> sizes;
  std::vector<double> values;
  for (const json& j : r.dumped()) {
    if (j["name"] == "Textcomp1") sizes.push_back(j["fontSize"]);
    if (j["name"] == "Scrollbar") values.push_back(j["value"]);
  }
  // From 40 the size goes up by 10 and 70 wraps to 20, so six steps come back to 40.
  EXPECT_EQ(sizes, (std::vector<int>{50, 60, 70, 20, 30, 40}));
  ASSERT_EQ(values.size(), 7u);
  EXPECT_LT(values[0], 1.0) << "the drag scrolled down";
  // Each tap rebuilds the rows, and the bar must come back to the very value it had after the
  // drag.
  for (double v : values) EXPECT_DOUBLE_EQ(v, values[0]);
  EXPECT_EQ(countLines(r.log, "versi2"), 6);
}

TEST(ReaderBuild, ARebuildRequestedBeforeLayoutLeavesNoStrayRows) {
  AppSandbox box;
  // The second tap lands when the first build has created its rows but not
  // yet laid them out.
  RunResult r =
      box.run("frames 6\ntap Buttonright\nframes 1\ntap Buttonright\nframes 6\ndump PanelScroolViewFake\ndump Panel2\n",
              kReader);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> all = r.dumped();
  // Rows are counted by their parent: one left over from the dropped build would show on the
  // staging panel or as one too many under Panel2.
  int staged = 0, shown = 0;
  for (const json& j : all) {
    if (j["parent"] == "PanelScroolViewFake") ++staged;
    if (j["parent"] == "Panel2") ++shown;
  }
  EXPECT_EQ(staged, 0);
  EXPECT_EQ(shown, 18);  // chapter 3: 17 verses + header
  EXPECT_EQ(r.object("Textcomp0")["text"], "Josué 3 \n");
}

TEST(ReaderStart, BadContentIsRefusedWithTheFileNamed) {
  AppSandbox box;
  // Chapter 15 cut short: its last verse gone.
  writeMutatedBook(box.contentDir(), "BLIVRE", "JOS", [](json& book) { book["chapters"][14]["verses"].erase(62); });
  RunResult r = box.run("frames 2\n", kReader);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("JOS.json"), std::string::npos) << r.err;
  // An empty log shows that the run stopped before the page's first build, which would have logged
  // "versi0".
  EXPECT_TRUE(r.log.empty());
}

TEST(ReaderStart, DamagedPreferencesGiveADiagnosticAndAWorkingReader) {
  AppSandbox box;
  std::filesystem::create_directories(box.prefsFile().parent_path());
  writeFile(box.prefsFile(), "{\"format\": \"josue-prefs\", \"values\": {\"capitulo\": ");
  RunResult r = box.run("frames 6\ntap Buttonright\nframes 5\ndump Textcomp0\n", kReader);
  ASSERT_EQ(r.status, 0) << r.err;
  // With its values unreadable the reader opens at chapter 1, so one next gives 2.
  EXPECT_EQ(r.object("Textcomp0")["text"], "Josué 2 \n");
  bool mentioned = false;
  for (const std::string& d : r.diag) mentioned |= d.find(box.prefsFile().string()) != std::string::npos;
  EXPECT_TRUE(mentioned);
}

}  // namespace
