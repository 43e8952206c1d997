// The two sibling readers: the single-text reader on the page "daniel" and
// the verse-array reader on the page "eclesiastes".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/state/state.h"
#include "app/state/texts.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// Builds the exact label text the page should show: the title, a line of two spaces, an empty
// line, then the numbered verses with a blank line between them.
std::string danielChapter(int chapter, int verses, bool lastOfBook) {
  std::string s = "Daniel " + std::to_string(chapter) + "\n  \n\n";
  for (int v = 1; v <= verses; ++v) {
    if (v > 1) s += "\n\n";
    s += std::to_string(v) + " " + verseText("BLIVRE", "DAN", chapter, v);
    // The space stays after a chapter's last verse too, except at the end of the book: with (1,
    // 21, false) verse 21 ends in a space, with (12, 13, true) verse 13 does not.
    if (!(lastOfBook && v == verses)) s += " ";
  }
  return s;
}

// Steps of the given script that were abandoned (the diagnostics channel).
std::vector<std::string> abandoned(const RunResult& r, const std::string& script) {
  // Matching " of ", the name and " abandoned" together keeps a script whose name merely starts
  // the same, such as pagina12 for pagina1, out of the result.
  std::vector<std::string> out;
  for (const std::string& l : r.diag)
    if (l.find(" of " + script + " abandoned") != std::string::npos) out.push_back(l);
  return out;
}

RunOptions on(const char* page, std::optional<uint32_t> seed = {}) {
  RunOptions o;
  o.page = page;
  o.shuffleSeed = seed;
  return o;
}

// --- single-text reader ---------------------------------------------------------------

TEST(SingleTextReader, OpensOnEntryZeroAndWrapsAtTheTwelveChaptersWithoutAHymnal) {
  for (std::optional<uint32_t> seed : plainAndShuffled({11})) {
    AppSandbox box;
    // The script dumps the label five times: on opening, after left, after right, after right
    // again and after centre. The indices into label below follow that order.
    RunResult r = box.run(
        "frames 1\ndump Textodaniel\ndump Scrollbar\n"
        "tap Buttonleft\nframes 1\ndump Textodaniel\n"
        "tap Buttonright\nframes 1\ndump Textodaniel\n"
        "tap Buttonright\nframes 1\ndump Textodaniel\n"
        "tap Buttoncenter\nframes 1\ndump Textodaniel\n",
        on("daniel", seed));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<json> label = r.dumps("Textodaniel");
    // Checked with ASSERT because the lines below index the dumps directly; a missing one must end
    // the test here.
    ASSERT_EQ(label.size(), 5u);
    EXPECT_EQ(label[0]["text"], danielChapter(1, 21, false));
    EXPECT_EQ(label[0]["fontSize"], 33);
    EXPECT_EQ(r.object("Scrollbar")["value"], 1.0);
    EXPECT_EQ(label[1]["text"], danielChapter(12, 13, true));  // previous from entry 0: the last entry
    EXPECT_EQ(label[2]["text"], danielChapter(1, 21, false));  // next from the last: entry 0
    EXPECT_EQ(label[3]["text"], danielChapter(2, 49, false));
    EXPECT_EQ(label[4]["text"], label[3]["text"]);  // the centre button does nothing
    EXPECT_EQ(label[4]["fontSize"], 33);
    // Comparing with an empty vector, rather than testing empty(), prints the abandoned steps when
    // this fails.
    EXPECT_EQ(abandoned(r, "pagina1"), std::vector<std::string>{});
  }
}

// The label opens at 33, so five taps go 43, 53, 63, then drop to 23 and come back to 33, closing
// the cycle.
TEST(SingleTextReader, TextSizeCycleAppliesEachSizeToTheLabel) {
  AppSandbox box;
  RunResult r = box.run(repeat("tap Buttonsize\ndump Textodaniel\n", 5), on("daniel"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> sizes;
  for (const json& j : r.dumps("Textodaniel")) sizes.push_back(j["fontSize"]);
  EXPECT_EQ(sizes, (std::vector<int>{43, 53, 63, 23, 33}));
}

// Entries 0 to 11 are the chapters and the hymns follow, so entry n normally shows hymn n + 1:
// entry 19 is hymn 20. Entry 21 is the exception, showing hymn 20 again where hymn 22 would be
// expected.
TEST(SingleTextReader, AHymnalAddsTheHymnEntriesWithTheRepeatedAndTheMissingOnes) {
  AppSandbox box;
  std::vector<int> numbers;
  for (int n = 13; n <= 480; ++n)
    if (n != 100) numbers.push_back(n);  // hymn 22 is in the file but never shown
  writeFile(box.contentDir() / "hinario.txt", hymnalText(numbers));
  // The walk goes left from entry 0 to 479, right to 0, then 19 rights to entry 19. Single taps
  // reach 20 and 21, and 78 more reach 99. Changing one count shifts every later expectation.
  RunResult r =
      box.run("tap Buttonleft\nframes 1\ndump Textodaniel\ntap Buttonright\n" + repeat("tap Buttonright\n", 19) +
                  "frames 1\ndump Textodaniel\ntap Buttonright\nframes 1\ndump Textodaniel\n"
                  "tap Buttonright\nframes 1\ndump Textodaniel\n" +
                  repeat("tap Buttonright\n", 78) + "frames 1\ndump Textodaniel\n",
              on("daniel"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<json> label = r.dumps("Textodaniel");
  ASSERT_EQ(label.size(), 5u);
  // Where a result is compared as rfind(prefix, 0) == 0, it is a starts-with test: a search from
  // position 0 can only match at the very beginning.
  auto text = [&](size_t i) { return label[i]["text"].get<std::string>(); };
  // 480 entries: previous from entry 0 is hymn 480.
  EXPECT_EQ(text(0).rfind("Hino 480\nTítulo de teste 480\n\n1. Linha 1 da estrofe 1 do hino 480\n   Linha 2", 0), 0u)
      << text(0);
  EXPECT_EQ(text(1).rfind("Hino 20\nTítulo de teste 20\n\n", 0), 0u) << text(1);  // entry 19
  EXPECT_EQ(text(2).rfind("Hino 21\n", 0), 0u) << text(2);                        // entry 20
  EXPECT_EQ(text(3), text(1));                                                    // entry 21 repeats hymn 20
  // Compared whole, not by prefix: a number absent from the file gives its heading and no body,
  // and the tick still completes.
  EXPECT_EQ(text(4), "Hino 100\n");                                               // entry 99: not in the file
  EXPECT_EQ(abandoned(r, "pagina1"), std::vector<std::string>{});
  // Neither the absent hymn 100 nor the unshown hymn 22 may be reported as a fault in the file.
  for (const std::string& l : r.diag) EXPECT_EQ(l.find("hinario"), std::string::npos) << l;
}

TEST(SingleTextReader, AMalformedHymnalIsRefusedNamingFileAndLineAndTheChaptersStillShow) {
  AppSandbox box;
  // The second "# 13" is the fifth line, counting the blank one, which is where the expected
  // message gets its 5 and its 1.
  writeFile(box.contentDir() / "hinario.txt", "# 13\nUm\nlinha\n\n# 13\nOutro\nlinha\n");
  RunResult r = box.run("frames 1\ndump Textodaniel\ntap Buttonleft\nframes 1\ndump Textodaniel\n", on("daniel"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.diag.empty());
  EXPECT_NE(r.diag.front().find("hinario.txt:5: hymn 13 repeated (first at line 1)"), std::string::npos)
      << r.diag.front();
  std::vector<json> label = r.dumps("Textodaniel");
  ASSERT_EQ(label.size(), 2u);
  EXPECT_EQ(label[0]["text"], danielChapter(1, 21, false));
  // The refusal covers the whole file: not even the first, well-formed hymn 13 becomes an entry,
  // so left from entry 0 lands on chapter 12.
  EXPECT_EQ(label[1]["text"], danielChapter(12, 13, true));  // wraps at 12
}

// Runs the app inside the test, so a test can change the shared state between frames and read live
// objects, which the scripted runs above do not do. Each test opens its page before looking
// anything up.
class SiblingInProcess : public ::testing::Test {
 protected:
  void open(const char* page) { app.start(page); }
  void run(int n) { app.frames(n); }
  void tap(const std::string& name) { app.tap(name); }
  eng::Engine& e() { return app.e(); }
  eng::Color image(const char* name) { return e().find(name).get<eng::Image>().color(); }
  int named(const std::string& name) {
    int n = 0;
    // The comparison adds 0 or 1 per object. Destroyed objects are left out, so a row being
    // replaced is not counted alongside its successor.
    e().forEachInOrder([&](eng::Object& o) { n += o.name() == name && !o.destroyed(); });
    return n;
  }
  InProcessApp app;
};

TEST_F(SiblingInProcess, SingleTextThemeFollowsTheNightFlagAndTheSearchPanelIsKeptAway) {
  open("daniel");
  run(1);
  // Held by reference across frames, so the later checks read this same component after its colour
  // has changed.
  const eng::Text& label = e().find("Textodaniel").get<eng::Text>();
  EXPECT_EQ(label.color(), (eng::Color{0, 0, 0, 255}));
  EXPECT_EQ(image("Handle"), (eng::Color{255, 235, 53, 255}));
  app::state::botaonoturno::liga = true;
  run(2);  // ligado copies the flag, the reader reads the copy: one tick late at most
  EXPECT_EQ(label.color(), (eng::Color{240, 255, 255, 255}));
  EXPECT_EQ(image("background"), (eng::Color{0, 15, 34, 255}));
  EXPECT_EQ(image("Scrollbar"), (eng::Color{110, 171, 168, 255}));
  for (const char* n : {"Handle", "Panelbuttonprocurar", "Panelbuttonsize", "Buttonhino", "Buttoncompartilhar"})
    EXPECT_EQ(image(n), (eng::Color{0, 255, 212, 255})) << n;
  // The panel, the input text and the scroll are all moved from where they were, so one tick shows
  // which the reader puts back: the panel and the text, but not the scroll.
  e().find("Panelprocurar").setLocalPosition({0, 0, 0});
  e().find("InputField").get<eng::InputField>().setText("7");
  e().find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.25f);
  run(1);
  EXPECT_EQ(e().find("Panelprocurar").localPosition(), (eng::Vec3{3000, 0, 0}));
  EXPECT_EQ(e().find("InputField").get<eng::InputField>().text(), "");
  EXPECT_EQ(e().find("Scrollbar").get<eng::Scrollbar>().value(), 0.25f) << "same entry: the scroll stays";
  // An index outside the entries abandons the tick at the text.
  app::state::pagina1::capitulo = 12;
  // The panel serves as a probe. A complete tick sends it to x = 3000, as checked above, so
  // finding it still at the origin shows the tick ended before that step.
  e().find("Panelprocurar").setLocalPosition({0, 0, 0});
  run(1);
  EXPECT_EQ(label.text().rfind("Daniel 1\n", 0), 0u);
  EXPECT_EQ(e().find("Panelprocurar").localPosition(), (eng::Vec3{0, 0, 0}));
  // With twelve entries the valid indices are 0 to 11, so the 12 set above is the first one
  // outside.
  EXPECT_EQ(app::state::pagina1::maxcapitulo, 12);
}

// --- verse-array reader ------------------------------------------------------------------

struct Row {
  float y, height;
};

TEST(VerseArrayReader, BuildsOneRowButtonAndLabelPerElementStackedUnderABoldUntappableHeader) {
  for (std::optional<uint32_t> seed : plainAndShuffled({5})) {
    AppSandbox box;
    // Four frames let the build finish before the taps. Row 0 is the header, row 5 is tapped on
    // its button and row 2 through its label.
    RunResult r = box.run("frames 4\ndump Panel2\ntap Buttoncomp0\ntap Buttoncomp5\ntap Textcomp2\ndump Panelcomp5\n",
                          on("eclesiastes", seed));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows;
    // Nineteen rows are the header and 18 verses; the check after the loop makes sure there is no
    // twentieth.
    for (int i = 0; i < 19; ++i) {
      json b = r.object("Buttoncomp" + std::to_string(i));
      json t = r.object("Textcomp" + std::to_string(i));
      ASSERT_TRUE(b.is_object()) << i;
      ASSERT_TRUE(t.is_object()) << i;
      EXPECT_EQ(b["parent"], "Panel2");
      EXPECT_EQ(t["parent"], b["name"]);
      EXPECT_EQ(b["size"][0], 696.0);
      EXPECT_EQ(t["fontSize"], 40);
      EXPECT_EQ(t["textColor"], json::array({50, 50, 50, 255}));
      EXPECT_EQ(b["imageColor"], json::array({255, 255, 255, 0}));
      EXPECT_EQ(t["bold"], i == 0) << i;
      EXPECT_EQ(b["interactable"], i != 0) << i;
      rows.push_back({b["anchored"][1].get<float>(), b["size"][1].get<float>()});
      if (i == 0) {
        // Only the header is checked for this: its button is 20 units taller than its label.
        EXPECT_FLOAT_EQ(rows[0].height, t["size"][1].get<float>() + 20);
      }
    }
    EXPECT_FALSE(r.object("Buttoncomp19").is_object());
    EXPECT_EQ(r.object("Textcomp0")["text"], "Eclesiastes 1\n");
    EXPECT_EQ(r.object("Textcomp3")["text"], "3 " + verseText("BLIVRE", "ECC", 1, 3) + " \n");
    // Rows touch; the panel is one unit taller than them for every row after the header.
    float total = rows[0].height;
    for (size_t i = 1; i < rows.size(); ++i) {
      // Neighbours touch when their positions differ by half of both heights: rows 60 and 100 high
      // sit 80 apart.
      EXPECT_NEAR(rows[i].y, rows[i - 1].y - (rows[i - 1].height + rows[i].height) / 2, 0.01) << i;
      total += rows[i].height + 1;
    }
    EXPECT_NEAR(r.object("Panel2")["size"][1].get<float>(), total, 0.01);
    // The tap on row 0 leaves no line, since the header is not interactable, while the tap on
    // label 2 counts as a hit on its button.
    EXPECT_EQ(r.log, (std::vector<std::string>{"compara", "Button hit 5", "Button hit 2"}));
    EXPECT_TRUE(r.object("Panelcomp5").is_object());
    // The marker made by the tap has no parent, so it is not among the panel's rows.
    EXPECT_EQ(r.object("Panelcomp5")["parent"], nullptr);
  }
}

TEST(VerseArrayReader, TextSizeCycleRebuildsTheRowsEachTime) {
  AppSandbox box;
  RunResult r = box.run("frames 4\n" + repeat("tap Buttonsize\nframes 4\ndump Textcomp1\n", 6), on("eclesiastes"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> sizes;
  for (const json& j : r.dumps("Textcomp1")) sizes.push_back(j["fontSize"]);
  EXPECT_EQ(sizes, (std::vector<int>{50, 60, 70, 20, 30, 40}));
  // Each rebuild logs the removed rows' indices, then "compara" when laid out.
  std::vector<std::string> one;
  for (int i = 0; i < 19; ++i) one.push_back(std::to_string(i));
  one.push_back("compara");
  // The opening build has no rows to remove and logs only "compara". Six rebuilds of 20 lines each
  // follow, 121 lines in all.
  std::vector<std::string> expect{"compara"};
  for (int k = 0; k < 6; ++k) expect.insert(expect.end(), one.begin(), one.end());
  EXPECT_EQ(r.log, expect);
}

TEST_F(SiblingInProcess, VerseArrayFollowsTheSharedIndexAndTapsAddOneMarkerEach) {
  open("eclesiastes");
  run(4);
  EXPECT_EQ(named("Buttoncomp18"), 1);
  tap("Buttoncomp5");
  tap("Buttoncomp5");
  // A second tap on the same row adds another marker instead of reusing the first.
  EXPECT_EQ(named("Panelcomp5"), 2);
  // The row count includes the header: chapter 4 has 16 verses, so 17 rows.
  struct Case {
    int index;
    const char* header;
    int rows;
  };
  // Within the book the index names the chapter; outside it, chapter 2 as before.
  for (Case c : {Case{3, "Eclesiastes 4\n", 17}, Case{40, "Eclesiastes 2\n", 27}, Case{-1, "Eclesiastes 2\n", 27},
                 Case{11, "Eclesiastes 12\n", 15}}) {
    app::state::pagina1::capitulo = c.index;
    run(4);
    EXPECT_EQ(e().find("Textcomp0").get<eng::Text>().text(), c.header) << c.index;
    // An exact count also shows that the rows of the previous chapter are gone.
    EXPECT_EQ(e().find("Panel2").childCount(), c.rows) << c.index;
    EXPECT_EQ(named("Buttoncomp" + std::to_string(c.rows - 1)), 1) << c.index;
    EXPECT_EQ(named("Buttoncomp" + std::to_string(c.rows)), 0) << c.index;
  }
  // An index changed while a build runs: that build ends, then one more
  // shows the index as it is now.
  app::state::pagina1::capitulo = 0;
  // Two frames start the build for index 0 but do not finish it, so the next change falls in the
  // middle of it.
  run(2);
  app::state::pagina1::capitulo = 6;
  run(2);
  EXPECT_EQ(e().find("Textcomp0").get<eng::Text>().text(), "Eclesiastes 1\n");
  run(4);
  EXPECT_EQ(e().find("Textcomp0").get<eng::Text>().text(), "Eclesiastes 7\n");
  EXPECT_EQ(e().find("Panel2").childCount(), 30);
  // Four more frames with the index unchanged must neither add rows nor leave any doubled.
  run(4);
  EXPECT_EQ(e().find("Panel2").childCount(), 30) << "at rest";
}

// A host that shows its first frame sooner (the web's) reads the sibling
// books when their pages first need them: the same texts, and a fault in a
// file is reported then, naming it, while the home page runs on.
TEST(SiblingsWhenShown, AreReadWhenTheirPageOpensAndAFaultNamesTheFile) {
  const auto later = [](app::AppOptions& o) {
    o.siblingsWhenShown = true;
    o.designsWhenShown = true;
  };
  {
    InProcessApp a(later);
    a.start("daniel");
    a.frames(1);
    EXPECT_EQ(a.e().find("Textodaniel").get<eng::Text>().text(), danielChapter(1, 21, false));
  }
  InProcessApp a(later);
  writeFile(a.contentDir() / "biblias" / "BLIVRE" / "DAN.json", "{ not json");  // after the start
  a.start();
  a.frames(1);
  a.e().loadPage("daniel");
  a.frames(1);
  const auto& diag = a.e().diagnostics().lines();
  EXPECT_TRUE(std::any_of(diag.begin(), diag.end(), [](const std::string& l) {
    return l.find("DAN.json: malformed JSON") != std::string::npos;
  })) << (diag.empty() ? "" : diag.back());
}

}  // namespace

// A host that brings the sibling books after the start (the web's): a page
// opened before they arrive says it is waiting, its buttons do nothing, and
// once they are in it shows what it shows when they were there all along.
TEST(SiblingsWhenShown, APageOpenedBeforeItsBookArrivesWaitsThenFillsIn) {
  // Collects row texts until the first missing number, so the length of the result is the number
  // of rows.
  const auto rows = [](eng::Engine& e) {
    std::vector<std::string> out;
    for (int i = 0; e.tryFind("Textcomp" + std::to_string(i)); ++i)
      out.push_back(e.find("Textcomp" + std::to_string(i)).get<eng::Text>().text());
    return out;
  };
  // Reference texts from an app whose books are at hand, compared below with the rows of the one
  // that had to wait.
  std::vector<std::string> eclesiastes;
  {
    InProcessApp all([](app::AppOptions& o) { o.siblingsWhenShown = true; });
    all.start("eclesiastes");
    all.frames(6);
    eclesiastes = rows(all.e());
  }
  // The waiting page has a single row, so this makes sure the reference holds real verses.
  ASSERT_GT(eclesiastes.size(), 2u);
  for (const char* page : {"daniel", "eclesiastes"}) {
    SCOPED_TRACE(page);
    // The callback is kept by the app and called later, so it shares ownership of the flag and the
    // list; the test flips the flag while the app runs.
    auto atHand = std::make_shared<bool>(false);
    auto asked = std::make_shared<std::vector<std::string>>();
    InProcessApp a([&](app::AppOptions& o) {
      o.siblingsWhenShown = true;
      o.siblingsAtHand = [atHand, asked](const std::string& version) {
        asked->push_back(version);
        return *atHand;
      };
    });
    a.start(page);
    a.frames(6);
    const bool daniel = std::string(page) == "daniel";
    if (daniel) {
      // This tap must leave no trace: once the book is in, the page shows chapter 1, not chapter
      // 2.
      a.tap("Buttonright");
      a.frames(1);
      EXPECT_EQ(a.e().find("Textodaniel").get<eng::Text>().text(), app::kSiblingsWaiting);
    } else {
      EXPECT_EQ(rows(a.e()), std::vector<std::string>{app::kSiblingsWaiting});
    }
    ASSERT_FALSE(asked->empty());
    EXPECT_EQ(asked->front(), "BLIVRE");
    *atHand = true;
    // Nothing tells the app that the flag changed; running frames is enough. The single text needs
    // one, while the rows are built over several.
    a.frames(daniel ? 1 : 6);
    if (daniel)
      EXPECT_EQ(a.e().find("Textodaniel").get<eng::Text>().text(), danielChapter(1, 21, false));
    else
      EXPECT_EQ(rows(a.e()), eclesiastes);
  }
}
