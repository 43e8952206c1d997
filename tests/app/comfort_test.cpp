// Reading comfort and way-finding: the page "Leitura" (theme, font, line
// spacing, keeping the screen on) and its settings, the chapter grid
// "Capítulos" and the place kept in every chapter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/annotations/annotations.h"
#include "app/comfort/fonts_later.h"
#include "app/comfort/reading_look.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "tests/support/app_run.h"
#include "tests/support/env_override.h"
#include "tests/support/in_process_app.h"

namespace {

using app::theme::Id;
using nlohmann::json;
using namespace testsupport;

// Steps in a script run from the first page, as does kOpen5. A test that joins the two therefore
// goes `back` in between, or the next tap would look for a button on the wrong page. The closing
// frames let the page come up before the next step.
const std::string kToLeitura = "tap ButtonMenu\nframes 25\ntap ButtonLeituramenu\nframes 3\n";
const std::string kOpen5 = "type InputFieldprocurar 5\ntap Button1\nframes 8\n";

// Builds the red, green, blue, alpha array that a dumped object's colours are compared with, so a
// whole colour is checked by one equality.
json colour(eng::Color c) { return json::array({c.r, c.g, c.b, c.a}); }

// Reads the file afresh at each call, so it gives what the last run left on disk. With no file it
// gives a null json: indexing that by a key yields null and `contains` yields false, so a check
// for a stored value fails without throwing.
json settingsOf(const AppSandbox& box) {
  std::ifstream in(box.prefsFile().parent_path() / "settings.json");
  return in ? json::parse(in) : json();
}

// Each case taps one button in a sandbox of its own, so a key in the settings file can only come
// from that tap. The screen setting is expected to become false after a single tap, unlike the
// others, which store a name.
TEST(Leitura, EachChoiceShowsAtOnceAndIsKeptForTheNextRun) {
  struct Case {
    const char* tap;
    const char* key;
    json stored;
  };
  const Case cases[] = {
      {"ButtonTemaSepia", "theme.day", "sepia"},   {"ButtonTemaPreto", "theme.night", "preto"},
      {"ButtonLetraSemSerifa", "font", "sans"},    {"ButtonEspacoAmplo", "lineSpacing", "wide"},
      {"ButtonLetraDislexia", "font", "dyslexic"}, {"ButtonEspacoCompacto", "lineSpacing", "compact"},
      {"ButtonTelaLigada", "keepScreenOn", false},
  };
  for (const Case& c : cases) {
    AppSandbox box;
    RunResult r = box.run(kToLeitura + "tap " + c.tap + "\nframes 1\ndump Canvasleitura\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(settingsOf(box)[c.key], c.stored) << c.tap;
    // Picking a theme also records that a look was chosen, under a key of its own; the font,
    // spacing and screen cases are not held to that.
    if (std::string(c.key).starts_with("theme")) {
      EXPECT_EQ(settingsOf(box)["lookChosen"], true) << c.tap;
    }
  }
  // A theme shows in the frame of the tap, and the next run starts in it.
  AppSandbox box;
  RunResult r = box.run(kToLeitura + "tap ButtonTemaSepia\nframes 1\ndump Canvasleitura\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Canvasleitura")["imageColor"], colour(app::theme::get(Id::Sepia).homeBackground));
  // The same sandbox without another tap on a theme: sepia can reach the reader here only through
  // what the first run stored.
  RunResult next = box.run(kOpen5 + "dump background\ndump Textcomp1\n");
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.object("background")["imageColor"], colour(app::theme::get(Id::Sepia).background));
  EXPECT_EQ(next.object("Textcomp1")["textColor"], colour(app::theme::get(Id::Sepia).rowInk));
}

TEST(Leitura, FontAndSpacingReachTheVerseRows) {
  AppSandbox box;
  // The choices are made before the chapter is opened, so this covers rows built after a change,
  // not rows already on the page. The wide spacing reaches a row as the factor 1.25.
  RunResult r = box.run(kToLeitura + "tap ButtonLetraSemSerifa\ntap ButtonEspacoAmplo\nframes 1\nback\nframes 2\n" +
                        kOpen5 + "dump Textcomp3\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textcomp3")["font"], "LeituraSemSerifa");
  EXPECT_FLOAT_EQ(r.object("Textcomp3")["lineSpacing"].get<float>(), 1.25f);
}

TEST(Leitura, DamagedOrUnknownValuesFallBackToTheirDefaultsWithADiagnostic) {
  AppSandbox box;
  {
    // No run has used this sandbox yet, so the folder for the settings has to be made before the
    // file can be written.
    std::filesystem::create_directories(box.prefsFile().parent_path());
    std::ofstream out(box.prefsFile().parent_path() / "settings.json");
    // The file parses as JSON, and each value is wrong in its own way: a night theme stored for
    // the day and a day theme for the night, an unknown font, a number where a name belongs, a
    // text where a boolean belongs, and a place in chapter 99 of a book that has 24.
    out << R"({"theme.day": "preto", "theme.night": "sepia", "font": "comic", "lineSpacing": 3,)"
        << R"( "keepScreenOn": "yes", "places": {"99": [1, 0.5]}})";
  }
  RunResult r = box.run(kOpen5 + "dump background\ndump Textcomp1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("background")["imageColor"], colour(app::theme::get(Id::Claro).background));
  EXPECT_EQ(r.object("Textcomp1")["font"], "Leitura");
  EXPECT_FALSE(r.object("Textcomp1").contains("lineSpacing")) << "the usual spacing";
  for (const char* key : {"theme.day", "theme.night", "font", "lineSpacing", "keepScreenOn", "places"}) {
    // The key is looked for with its quotes, and each key needs a diagnostic naming it; one
    // general complaint about the file would not do.
    bool told = false;
    for (const std::string& line : r.diag)
      told = told || line.find(std::string("\"") + key + "\"") != std::string::npos;
    EXPECT_TRUE(told) << key << " refused without a diagnostic";
  }
}

// OpenDyslexic reaches the verse rows where its face is at hand; a host
// whose fonts lack it (one folder of DejaVu faces) does not offer it, and a
// stored choice of it reads in the serif, with a diagnostic.
TEST(Leitura, TheDyslexicFontIsOfferedWhereItsFaceIsAndFallsBackWhereNot) {
  const std::string script = kOpen5 + "dump Textcomp3\nback\nframes 2\n" + kToLeitura + "dump ButtonLetraDislexia\n";
  for (const bool atHand : {true, false}) {
    SCOPED_TRACE(atHand ? "with the face" : "without it");
    // Optional, so that the override is made in one case only and yet lives to the end of the
    // iteration, across the run below.
    std::optional<EnvOverride> fonts;
    if (!atHand) fonts.emplace("JOSUE_FONTS", ENG_DEFAULT_FONT_DIR);
    AppSandbox box;
    std::filesystem::create_directories(box.prefsFile().parent_path());
    std::ofstream(box.prefsFile().parent_path() / "settings.json") << R"({"font": "dyslexic"})";
    RunResult r = box.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcomp3")["font"], atHand ? "LeituraDislexia" : "Leitura");
    EXPECT_EQ(r.object("ButtonLetraDislexia")["active"], atHand);
    bool told = false;
    for (const std::string& line : r.diag) told = told || line.find("\"dyslexic\" is not at hand") != std::string::npos;
    // Checked both ways: the diagnostic must also stay away when the face is there.
    EXPECT_EQ(told, !atHand);
  }
}

// A host that brings OpenDyslexic only when it is chosen (the web's): the
// tile is offered, a tap asks for the face and says it waits, and the choice
// is taken once the face is in the fonts folder; a face that could not be
// fetched leaves the choice as it was and tells the reader.
TEST(Leitura, TheDyslexicFontBroughtWhenChosenIsTakenOnceItArrives) {
  for (const bool fetched : {true, false}) {
    SCOPED_TRACE(fetched ? "fetched" : "not fetched");
    ScopedTempDir dir;
    // A copy of the default faces, which the test can add to while the app runs; the dyslexic face
    // is not among them at the start.
    for (const auto& f : std::filesystem::directory_iterator(ENG_DEFAULT_FONT_DIR))
      std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
    EnvOverride fonts("JOSUE_FONTS", dir.path().c_str());
    std::vector<std::string> asked, told;
    // The test plays the host: the hooks only record what was asked and told, and the face arrives
    // when the test copies it and calls fontArrived. The two lists are captured by reference, so
    // they are declared before the app and outlive it.
    InProcessApp a([&](app::AppOptions& o) {
      o.offersFont = [](const std::string& family) { return family == "OpenDyslexic"; };
      o.fetchFont = [&asked](const std::string& family) { asked.push_back(family); };
      o.notice = [&told](const std::string& m) { told.push_back(m); };
    });
    a.start();
    a.frames(2);
    a.e().loadPage("leitura");
    a.frames(2);
    const auto caption = [&a]() -> eng::Text& { return a.e().find("ButtonLetraDislexia").getInChildren<eng::Text>(); };
    ASSERT_TRUE(a.e().find("ButtonLetraDislexia").activeSelf()) << "offered before its face is at hand";
    EXPECT_EQ(caption().text(), "OpenDyslexic");
    EXPECT_NE(caption().font(), "LeituraDislexia");
    a.tap("ButtonLetraDislexia");
    a.frames(1);
    EXPECT_EQ(asked, std::vector<std::string>{"OpenDyslexic"});
    EXPECT_EQ(caption().text(), app::comfort::kFontWaiting);
    EXPECT_EQ(app::state::leitura::letra, app::comfort::kSerif) << "not taken before the face is in";
    if (fetched) {
      // The files go into the folder before fontArrived is called, because the choice is expected
      // to be in force one frame after that call.
      for (const char* f : {"OpenDyslexic-Regular.otf", "OpenDyslexic-Bold.otf"})
        std::filesystem::copy_file(std::filesystem::path(JOSUE_DYSLEXIC_FONT_DIR) / f, dir.path() / f);
      a.app().fontArrived("OpenDyslexic");
    } else {
      // The second argument carries the reason for the failure; the same call thus reports both
      // outcomes.
      a.app().fontArrived("OpenDyslexic", "offline");
    }
    a.frames(1);
    EXPECT_EQ(caption().text(), "OpenDyslexic");
    EXPECT_EQ(caption().font() == "LeituraDislexia", fetched);
    EXPECT_EQ(app::state::leitura::letra, fetched ? app::comfort::kDyslexic : app::comfort::kSerif);
    std::ifstream in(a.prefsFile().parent_path() / "settings.json");
    // A failed fetch may leave no settings file or no font key, and both count as the serif. The
    // fallback is an empty object because `value` throws on a null json.
    const json stored = in ? json::parse(in) : json::object();
    EXPECT_EQ(stored.value("font", "serif"), fetched ? "dyslexic" : "serif");
    EXPECT_EQ(told, fetched ? std::vector<std::string>{} : std::vector<std::string>{app::comfort::kFontNotFetched});
  }
}

TEST(ChapterGrid, OpensTheTappedChapterAndMarksTheShownOneAndThePlacesKept) {
  AppSandbox box;
  // The drag moves chapter 5 off its top before leaving it, which gives the grid a place to mark.
  // The four dumps come before the tap on chapter 7, while the grid is still shown.
  RunResult r = box.run(kOpen5 + "drag 400 900 400 300 0.5\nframes 3\nback\nframes 2\ntap ButtonCapitulos\nframes 2\n" +
                        "dump Capitulo5\ndump Capitulo6\ndump MarcaCapitulo5\ndump MarcaCapitulo6\n" +
                        "tap Capitulo7\nframes 8\ndump Textcomp0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Capitulo5")["imageColor"], colour(app::theme::get(Id::Claro).accent)) << "the chapter shown";
  EXPECT_EQ(r.object("Capitulo6")["imageColor"], colour(app::theme::get(Id::Claro).surface));
  EXPECT_EQ(r.object("MarcaCapitulo5")["active"], true) << "a place is kept in chapter 5";
  EXPECT_EQ(r.object("MarcaCapitulo6")["active"], false);
  EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(7));
}

TEST(ChapterGrid, MarksTheChaptersHoldingAnAnnotationAsTheyComeAndGo) {
  InProcessApp a;
  a.start("capitulos");
  a.frames(2);
  app::Annotations& notes = a.e().service<app::Annotations>();
  const eng::VerseRef verse{app::Annotations::kBook, 8, 2};
  notes.highlight({verse}, "amarelo");
  // A note in chapter 9 of another book: a grid that matched on the chapter number alone would
  // mark 9 here.
  notes.setNote({"OUTRO", 9, 1}, "not this book");
  a.frames(1);
  auto marked = [&](int chapter) { return a.e().find("MarcaCapitulo" + std::to_string(chapter)).activeSelf(); };
  EXPECT_TRUE(marked(8));
  EXPECT_FALSE(marked(9)) << "another book's chapter 9";
  EXPECT_FALSE(marked(7));
  notes.highlight({verse}, "");
  a.frames(1);
  EXPECT_FALSE(marked(8)) << "its only annotation taken away";
}

// Chapter 5 read down to somewhere, then opened again in another run by each
// way: the ways that set a position of their own keep it.
TEST(PlaceKept, AChapterOpensAgainWhereItWasReadToAcrossARestart) {
  // One sandbox serves all the runs below, so the place read to passes from run to run through the
  // settings file.
  AppSandbox box;
  RunResult first = box.run(kOpen5 + "drag 400 900 400 300 0.5\nframes 3\ndump Scrollbar\nback\nframes 2\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const float read = first.object("Scrollbar")["value"].get<float>();
  // The bar stands at 1.0 at the top. Had the drag not moved it, a chapter that simply opened at
  // its top would pass the comparisons below.
  ASSERT_LT(read, 0.99f);
  EXPECT_TRUE(settingsOf(box)["places"].contains("5"));

  struct Way {
    const char* what;
    std::string steps;
    bool atPlace;
  };
  // The steps from chapters 4 and 6 enter chapter 5 from both sides, so neither arrow may reset
  // the position to the top or the end.
  const Way ways[] = {
      {"the typed entry", kOpen5, true},
      {"the chapter grid", "tap ButtonCapitulos\nframes 2\ntap Capitulo5\nframes 8\n", true},
      {"a step from chapter 4", "type InputFieldprocurar 4\ntap Button1\nframes 8\ntap Buttonright\nframes 6\n", true},
      {"a step from chapter 6", "type InputFieldprocurar 6\ntap Button1\nframes 8\ntap Buttonleft\nframes 6\n", true},
  };
  for (const Way& w : ways) {
    RunResult r = box.run(w.steps + "frames 2\ndump Scrollbar\ndump Textcomp0\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.object("Textcomp0")["text"], joshuaHeader(5)) << w.what;
    EXPECT_NEAR(r.object("Scrollbar")["value"].get<float>(), read, 2e-3) << w.what;
  }
  // The same chapter built again without leaving it shows its top, as the
  // chapter panel's jump always did; that top is then the place kept.
  RunResult again = box.run(kOpen5 +
                            "tap Buttonprocurar\nframes 1\ntype InputField 5\ntap Buttonhino\nframes 8\n"
                            "dump Scrollbar\nback\nframes 2\n" +
                            kOpen5 + "dump Scrollbar\n");
  ASSERT_EQ(again.status, 0) << again.err;
  // In script order: the first bar is read after the jump within chapter 5, the second after
  // leaving and opening it again.
  const auto bars = again.dumps("Scrollbar");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]["value"], 1.0);
  EXPECT_EQ(bars[1]["value"], 1.0);
  // A place at the top is kept by having no entry: the one written by the first run is gone, and a
  // chapter without one opens at 1.0.
  EXPECT_FALSE(settingsOf(box)["places"].contains("5"));
}

TEST(PlaceKept, TheBookmarkKeepsItsOwnPosition) {
  AppSandbox box;
  // The bookmark is set before the drag, so by the time the page is left its position and the
  // place read to differ. If Buttonget used the place instead, the second bar would show the
  // dragged position.
  RunResult r =
      box.run(kOpen5 + "tap Buttonmarcador\nframes 2\ndump Scrollbar\n" +
              "drag 400 900 400 300 0.5\nframes 3\nback\nframes 2\ntap Buttonget\nframes 8\ndump Scrollbar\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto bars = r.dumps("Scrollbar");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1]["value"], bars[0]["value"]) << "the bookmark's position, not the place read to";
}

}  // namespace
