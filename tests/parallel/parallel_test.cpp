// Parallel reading: the second translation beside the first, verse by verse,
// under it on the column and beside it on a wide canvas; selection, sharing
// and the bookmark stay the first translation's.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/comfort/lugar.h"
#include "app/parallel/parallel_reading.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "content/formats.h"
#include "engine/core/engine.h"
#include "tests/support/app_run.h"
#include "tests/support/contrast.h"
#include "tests/support/in_process_app.h"
#include "tests/support/test_book.h"

namespace {

using testsupport::InProcessApp;

// An app on the book whose TB lacks 1:3 and ALM1911 2:3, reading `with`
// beside the translation in use when `with` is not empty.
std::unique_ptr<InProcessApp> parallelApp(const std::string& with, eng::Vec2 canvas = {800, 1280}) {
  // The settings go in the folder that holds the prefs file. The stream is a temporary, so it is
  // flushed and closed at the end of its statement, before the callback returns. An empty `with`
  // writes a bare object, which leaves both keys unset rather than setting parallel to false.
  auto app = std::make_unique<InProcessApp>([&](app::AppOptions& o) {
    testsupport::writeBookDirectoryWithGaps(*o.contentDir);
    std::ofstream(std::filesystem::path(*o.prefsPath).parent_path() / "settings.json")
        << (with.empty() ? std::string("{}") : "{\"parallel\": true, \"parallelWith\": \"" + with + "\"}");
  });
  // The canvas is sized before a page is started, so the rows are laid out for it from their first
  // frame.
  app->e().setCanvasSize(canvas);
  return app;
}

// Chapter and verse are handed to the reader through state that belongs to the process, not to one
// app. Both are therefore set again on each call, before start, or a chapter left by an earlier
// test would be opened.
void open(InProcessApp& app, int chapter) {
  // The state counts chapters from zero: chapter 2 is stored as 1.
  app::state::Scriptbutton::buttoncapi2 = chapter - 1;
  app::state::Scriptbutton::versi = 0;
  app.start("pagina1");
  app.frames(6);
}

// Row 0 is the chapter's header and row n is verse n, so the same index serves a verse and its
// companion.
std::string row(int i) { return "Textcomp" + std::to_string(i); }
std::string companion(int i) { return app::parallel::companionName(i); }

TEST(ParallelReading, EachVerseHasItsPairTheLackingOneADash) {
  struct Case {
    const char* with;
    int chapter;
    int verse;
    std::string text;  // of the companion
  };
  // The gap is tried on both sides: in the second translation alone (ALM1911 2:3) and in TB's 1:3.
  // Verse 4 after the lacking 2:3 shows that the pairing goes by verse number; pairing by position
  // would put the wrong text beside it.
  const Case cases[] = {
      {"ALM1911", 1, 3, "3 " + testsupport::verseText("ALM1911", "JOS", 1, 3) + "  \n"},
      {"ALM1911", 2, 3, "3 \u2014  \n"},  // the Almeida lacks it
      {"ALM1911", 2, 4, "4 " + testsupport::verseText("ALM1911", "JOS", 2, 4) + "  \n"},
      {"TB", 1, 3, "3 \u2014  \n"},
      {"TB", 1, 0, "Tradu\u00e7\u00e3o Brasileira\n"},  // the header names it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.with) + " " + std::to_string(c.chapter) + ":" + std::to_string(c.verse));
    auto app = parallelApp(c.with);
    open(*app, c.chapter);
    eng::Engine& e = app->e();
    EXPECT_EQ(e.find(companion(c.verse)).get<eng::Text>().text(), c.text);
    // Parenthood is compared by address: the companion must hang from this very row object, not
    // from the panel.
    EXPECT_EQ(e.find(companion(c.verse)).parent(), &e.find(row(c.verse))) << "built and removed with its row";
    // The rows stay the first translation's, one per entry.
    EXPECT_EQ(e.find(row(c.verse)).get<eng::Text>().text(),
              c.verse == 0 ? testsupport::joshuaHeader(c.chapter)
                           : std::to_string(c.verse) + " " +
                                 testsupport::verseText("BLIVRE", "JOS", c.chapter, c.verse) + "  \n");
    // Companions are children of their rows, so they add nothing to the panel's count, which stays
    // at one child per entry, header included.
    EXPECT_EQ(e.find("Panel2").childCount(), app::state::pagina2::valores);
  }
}

TEST(ParallelReading, OnTheColumnEachVerseIsFollowedByItsPairAndBesideItOnAWideCanvas) {
  const eng::Vec2 canvases[] = {{800, 1280}, {2843, 1280}};
  for (const eng::Vec2 canvas : canvases) {
    const bool wide = canvas.x > canvas.y;
    SCOPED_TRACE(wide ? "wide" : "column");
    auto app = parallelApp("TB", canvas);
    open(*app, 2);
    eng::Engine& e = app->e();
    const eng::Color quiet = app::theme::forNight(false).parallelInk;
    // Starts far above any row, so the first pair passes the overlap check and sets the real bound
    // for the next one.
    float lastBottom = 1e9f;
    for (int i = 0; i < app::state::pagina2::valores; ++i) {
      SCOPED_TRACE(i);
      const eng::WorldRect a = e.find(row(i)).worldRect();
      const eng::WorldRect b = e.find(companion(i)).worldRect();
      EXPECT_EQ(e.find(companion(i)).get<eng::Text>().color(), quiet);
      // World y grows upward: y1 is a rectangle's top and y0 its bottom. The higher top of this
      // pair must not rise above the lowest bottom of the pair before, give or take half a unit of
      // rounding.
      EXPECT_LE(std::max(a.y1, b.y1), lastBottom + 0.5f) << "no pair overlaps the one before";
      if (wide) {
        EXPECT_NEAR(a.y1, b.y1, 0.5f) << "the pair starts on one line";
        EXPECT_GE(b.x0, a.x1) << "the second stands right of the first";
      } else {
        EXPECT_LE(b.y1, a.y0 + 0.5f) << "the second follows the first";
        EXPECT_NEAR(b.x0, a.x0, 0.5f);
      }
      // Either text can be the longer one, so the pair ends at the lower of the two bottoms.
      lastBottom = std::min(a.y0, b.y0);
    }
    // The panel holds every pair: the scroll reaches the last one.
    const eng::WorldRect panel = e.find("Panel2").worldRect();
    EXPECT_LE(panel.y0, lastBottom + 0.5f);
  }
}

TEST(ParallelReading, OffOrWithoutAChoiceTheColumnIsAsAlways) {
  // Off, and on with the one in use chosen beside itself (the next one
  // stands in for it).
  auto off = parallelApp("");
  open(*off, 1);
  EXPECT_EQ(off->e().tryFind(companion(1)), nullptr);
  // With BLIVRE in use and also asked for as the second, the choice moves on to TB, read here from
  // the state once the page is open.
  auto self = parallelApp("BLIVRE");
  open(*self, 1);
  EXPECT_EQ(app::state::paralelo::versao, "TB");
}

// The tap lands on the companion, but the colour is read from Textcomp1, which shows that the
// selection reaches the first translation's row. The settings are written before the run, since
// the script opens the reader itself.
TEST(ParallelReading, ATapOnTheSecondSelectsItsVerseAndSharingSendsTheFirstTranslation) {
  testsupport::AppSandbox box;
  testsupport::writeBookDirectoryWithGaps(box.contentDir());
  std::filesystem::create_directories(box.prefsFile().parent_path());
  std::ofstream(box.prefsFile().parent_path() / "settings.json") << R"({"parallel": true, "parallelWith": "ALM1911"})";
  testsupport::RunResult r = box.run(
      "type InputFieldprocurar 1\ntap Button1\nframes 8\ntap Buttoncompartilhar\nframes 30\ntap Paralelo1\n"
      "frames 1\ndump Textelemento\ndump Textcomp1\ntap Buttoncompartilhar2\nframes 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textelemento")["text"], "1 Selecionado");
  EXPECT_EQ(r.object("Textcomp1")["textColor"], nlohmann::json::array({246, 18, 9, 255}));
  ASSERT_EQ(r.shares.size(), 1u);
  // The share is recorded as a JSON string; parsing undoes its escapes, so accented letters and
  // line breaks compare with the plain verse text.
  const std::string shared = nlohmann::json::parse(r.shares[0]).get<std::string>();
  EXPECT_NE(shared.find(testsupport::verseText("BLIVRE", "JOS", 1, 1)), std::string::npos);
  EXPECT_EQ(shared.find("ALM1911"), std::string::npos) << shared;
}

// The verse at the top of the reader now.
int32_t topVerse(eng::Engine& e) { return app::lugar::placeNow(e).value_or(app::state::leitura::Lugar{-1, 0}).verse; }

// The home page's "Continuar leitura".
void continueReading(InProcessApp& app) {
  app.start("inicio");
  app.frames(3);
  app.tap("Buttonget");
  app.frames(10);
}

// Three apps take turns on one prefs file: the first scrolls and bookmarks in parallel, the second
// opens that bookmark in a single column, the third in parallel again. All must show the same
// verse on top, so the stored value has to be converted both when saved and when opened in
// parallel.
TEST(ParallelReading, TheBookmarkKeepsTheSingleColumnsPositionOfTheVerseAtTheTop) {
  const eng::Vec2 canvases[] = {{800, 1280}, {2843, 1280}};
  for (const eng::Vec2 canvas : canvases) {
    SCOPED_TRACE(canvas.x);
    auto app = parallelApp("TB", canvas);
    open(*app, 15);
    eng::Engine& e = app->e();
    e.find("PanelScroolView").getInChildren<eng::Scrollbar>().setValue(0.6f);
    app->frames(2);
    const int32_t verse = topVerse(e);
    // Guards the comparisons below: a reader still at the top of the chapter, or one that gives no
    // place, would otherwise let them agree without proving anything.
    ASSERT_GT(verse, 3);
    app->tap("Buttonmarcador");
    app->frames(2);
    if (canvas.x < canvas.y) {
      EXPECT_NE(e.prefs().getFloat("versiculo"), 0.6f) << "the column's pairs are taller than its verses";
    }

    // The single column opened at that value shows the same verse on top...
    std::ofstream(app->prefsFile().parent_path() / "settings.json") << "{}";
    // This app has a content folder of its own but takes the first app's prefs path, and with it
    // the bookmark and the settings.json just rewritten beside it.
    InProcessApp single([&](app::AppOptions& o) {
      testsupport::writeBookDirectoryWithGaps(*o.contentDir);
      o.prefsPath = app->prefsFile().string();
    });
    single.e().setCanvasSize(canvas);
    continueReading(single);
    EXPECT_EQ(topVerse(single.e()), verse);

    // ...and so does the parallel reader opened from the bookmark.
    std::ofstream(app->prefsFile().parent_path() / "settings.json") << R"({"parallel": true, "parallelWith": "TB"})";
    InProcessApp again([&](app::AppOptions& o) {
      testsupport::writeBookDirectoryWithGaps(*o.contentDir);
      o.prefsPath = app->prefsFile().string();
    });
    again.e().setCanvasSize(canvas);
    continueReading(again);
    EXPECT_EQ(topVerse(again.e()), verse);
  }
}

TEST(ParallelReading, TheLeituraPageTurnsItOnAndChoosesTheSecondPastTheOneInUse) {
  auto app = parallelApp("");
  app->start("leitura");
  app->frames(2);
  eng::Engine& e = app->e();
  auto caption = [&](const char* button) { return e.find(button).getInChildren<eng::Text>().text(); };
  // Held by reference, so each get below sees what the latest tap changed.
  const app::ReaderSettings& settings = e.service<app::ReaderSettings>();
  EXPECT_EQ(caption("ButtonParalela"), "Leitura paralela: n\u00e3o");
  app->tap("ButtonParalela");
  app->frames(1);
  EXPECT_TRUE(settings.get(app::parallel::kOnSetting));
  EXPECT_EQ(caption("ButtonParalela"), "Leitura paralela: sim");
  // BLIVRE in use, TB beside it at first: each tap takes the next, past BLIVRE.
  EXPECT_EQ(caption("ButtonParalelaCom"), "Ao lado: Tradu\u00e7\u00e3o Brasileira");
  // Starting from TB, the first tap gives ALM1911; the second would come to BLIVRE, which is in
  // use, and goes on to TB; the third gives ALM1911 again.
  const char* expected[] = {"ALM1911", "TB", "ALM1911"};
  for (const char* v : expected) {
    SCOPED_TRACE(v);
    app->tap("ButtonParalelaCom");
    app->frames(1);
    EXPECT_EQ(settings.get(app::parallel::kWithSetting), v);
    EXPECT_EQ(caption("ButtonParalelaCom"), "Ao lado: " + std::string(content::translationName(v)));
  }
  // Kept in the settings file for the next run.
  std::ifstream file(app->prefsFile().parent_path() / "settings.json");
  // Read while the app is still running, so the taps themselves must have saved the file, not the
  // app's closing. The last tap left ALM1911.
  const nlohmann::json stored = nlohmann::json::parse(file);
  EXPECT_EQ(stored["parallel"], true);
  EXPECT_EQ(stored["parallelWith"], "ALM1911");
}

TEST(ParallelReading, TheQuieterInkIsReadableInEveryTheme) {
  for (const app::theme::Theme& t : app::theme::all()) {
    SCOPED_TRACE(t.name);
    // 4.5 to 1 is the WCAG AA minimum for text of normal size. The next check bounds the ink from
    // the other side: it must stand out less than the row ink on the same background.
    EXPECT_GE(testsupport::contrast(t.parallelInk, t.background), 4.5);
    EXPECT_LT(testsupport::contrast(t.parallelInk, t.background), testsupport::contrast(t.rowInk, t.background))
        << "quieter than the first translation";
  }
}

}  // namespace
