// Verse selection and sharing on the reader page, and the home page's store
// link and rating button.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/share/share_intent.h"
#include "app/state/state.h"
#include "tests/support/app_run.h"
#include "tests/support/env_override.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// Verse v of chapter c as the reader page holds it.
std::string verse(int c, int v) { return std::to_string(v) + " " + verseText("BLIVRE", "JOS", c, v) + "  \n"; }

// Opens chapter 3 from the home page and waits for its build.
const std::string kOpenChapter3 = "type InputFieldprocurar 3\ntap Button1\nframes 6\n";
// Opens the side menu, switches night mode on and drags the menu shut.
const std::string kNightOn = "tap ButtonMenu\nframes 25\ntap ButtonNoturno\ndrag 300 640 40 640 0.2\nframes 30\n";

// A finger sliding the chapter up to show verse 7 above the sharing panel,
// and back down to the top.
const std::string kScrollDown = "drag 400 900 400 100 0.25\n";
// Drags 800 units back, as far as kScrollDown went the other way. A tap lands where its row is on
// the screen, so the scripts slide back before they tap a row near the top.
const std::string kScrollUp = "drag 400 200 400 1000 0.25\n";

// The sharing panel's local position at each "dump Canvasleitor".
std::vector<json> panelPositions(const RunResult& r) {
  // Keeps the script's order, so index n belongs to the nth dump that contained the panel.
  std::vector<json> out;
  for (const json& j : r.dumped())
    if (j["name"] == "fundo botoes2") out.push_back(j["local"]);
  return out;
}

// Collects the text from every dump that contains the object, including a dump of something above
// it: "dump Canvasleitor" also adds a Textelemento entry, which the expected lists must count.
std::vector<std::string> texts(const RunResult& r, const std::string& name) {
  std::vector<std::string> out;
  for (const json& j : r.dumped())
    if (j["name"] == name) out.push_back(j["text"]);
  return out;
}

std::vector<std::string> sharedTexts(const RunResult& r) {
  std::vector<std::string> out;
  // Each share is recorded as one line holding a JSON string; parsing it turns the escaped line
  // breaks of the verses back into real ones.
  for (const std::string& l : r.shares) out.push_back(json::parse(l).get<std::string>());
  return out;
}

TEST(VerseSharing, SendsTheSelectedVersesInSelectionOrderThenLeavesTheMode) {
  AppSandbox box;
  for (std::optional<uint32_t> seed : plainAndShuffled({5})) {
    RunOptions o;
    o.shuffleSeed = seed;
    // Verse 7 is tapped before verse 2, against the order of the chapter, so that a text sorted by
    // verse would fail. The dumps between the taps catch the counter and the colour while the mode
    // is still on.
    RunResult r = box.run(kOpenChapter3 + "tap Buttoncompartilhar\ndump Canvasleitor\n" + kScrollDown +
                              "tap Textcomp7\ndump Textelemento\ndump Textcomp7\n" + kScrollUp +
                              "tap Textcomp2\ndump Textelemento\n"
                              "tap Buttoncompartilhar2\nframes 1\ndump Canvasleitor\ndump Panel2\n",
                          o);
    ASSERT_EQ(r.status, 0) << r.err;
    // The verses are joined as they are, each ending in two blanks and a line break; then come an
    // empty line, two blanks and the chapter's header as the reference.
    EXPECT_EQ(sharedTexts(r), std::vector<std::string>{verse(3, 7) + verse(3, 2) + "\n  " + joshuaHeader(3)});
    // The first is the page's own text, dumped with the panel.
    EXPECT_EQ(texts(r, "Textelemento"),
              (std::vector<std::string>{"0 Selecionado", "1 Selecionado", "2 Selecionados", "0 Selecionado"}));
    std::vector<json> panels = panelPositions(r);
    ASSERT_EQ(panels.size(), 2u);
    std::vector<json> verse7;
    for (const json& j : r.dumped())
      if (j["name"] == "Textcomp7") verse7.push_back(j["textColor"]);
    // Four dumps hold this row: the two of Canvasleitor, its own and the one of Panel2. Its own
    // comes second, right after the tap, so index 1 is the row while it is selected.
    ASSERT_EQ(verse7.size(), 4u);
    EXPECT_EQ(verse7[1], json({246, 18, 9, 255})) << "red while selected";
    EXPECT_EQ(panels[0], json({0, -496, 0})) << "on screen in the mode";
    EXPECT_EQ(panels[1], json({4000, -496, 0})) << "off screen after the send";
    std::vector<json> rs = r.below("Panel2");
    // Without enough rows the loop below could pass with nothing to check; more than 7 means that
    // both tapped verses are among them.
    ASSERT_GT(rs.size(), 7u);
    for (const json& row : rs) EXPECT_EQ(row["textColor"], json({0, 0, 0, 255})) << row["name"];
  }
}

TEST(VerseSharing, TappedVersesTurnRedOnlyInTheModeAndTheHeaderIsNeverSelected) {
  AppSandbox box;
  RunResult r = box.run(kOpenChapter3 +
                        "tap Textcomp4\ndump Textcomp4\n"  // mode off: log only
                        "tap Buttoncompartilhar\ntap Textcomp0\ndump Textelemento\ndump Textcomp0\n"
                        // Verse 5 lies behind the sharing panel until the chapter is slid up.
                        + kScrollDown + "tap Textcomp5\n" + kScrollUp + "tap Textcomp2\n" + kScrollDown +
                        "tap Textcomp5\ndump Textcomp5\ndump Textcomp4\n"
                        "tap Buttoncompartilhar2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The first three dumps are taken by position: verse 4 tapped before the mode, the counter, then
  // the header row. Verses 5 and 4 are dumped again at the end and looked up by name, which gives
  // their last state.
  std::vector<json> all = r.dumped();
  EXPECT_EQ(all[0]["textColor"], json({0, 0, 0, 255})) << "not selected while the mode is off";
  EXPECT_EQ(all[1]["text"], "0 Selecionado") << "the header row counts nothing";
  EXPECT_EQ(all[2]["textColor"], json({0, 0, 0, 255}));
  EXPECT_EQ(r.object("Textcomp5")["textColor"], json({246, 18, 9, 255}));
  // Still black after the mode was entered and other rows were tapped: the tap made before the
  // mode is not made up for later.
  EXPECT_EQ(r.object("Textcomp4")["textColor"], json({0, 0, 0, 255}));
  std::vector<std::string> hits;
  for (const std::string& l : r.log)
    if (l.rfind("Button hit ", 0) == 0) hits.push_back(l);
  // Verse 5 is tapped twice and logged twice, though it is sent once: the log line comes before
  // any decision about the selection.
  EXPECT_EQ(hits,
            (std::vector<std::string>{"Button hit 4", "Button hit 0", "Button hit 5", "Button hit 2", "Button hit 5"}))
      << "every tap is logged, in the mode or not";
  // A second tap keeps verse 5 in its first place.
  EXPECT_EQ(sharedTexts(r), std::vector<std::string>{verse(3, 5) + verse(3, 2) + "\n  " + joshuaHeader(3)});
}

TEST(VerseSharing, LeavingWithoutSendingSendsNothingAndEmptiesTheSelection) {
  AppSandbox box;
  RunResult r = box.run(kOpenChapter3 + "tap Buttoncompartilhar\n" + kScrollDown + "tap Textcomp7\n" + kScrollUp +
                        "tap Textcomp2\n"
                        "tap Buttonsair\ndump Canvasleitor\ndump Panel2\n"
                        // The mode again: the old selection is gone.
                        "tap Buttoncompartilhar\ntap Textcomp3\ndump Textelemento\ntap Buttoncompartilhar2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the leave is followed by a dump of Canvasleitor, so one position is expected, and it is
  // the one off screen.
  EXPECT_EQ(panelPositions(r), std::vector<json>{json({4000, -496, 0})});
  for (const json& row : r.below("Panel2")) EXPECT_EQ(row["textColor"], json({0, 0, 0, 255})) << row["name"];
  // The first entry comes with the Canvasleitor dump after the leave and shows the counter back at
  // 0. The last one follows the new tap, where 1 rather than 3 shows that verses 7 and 2 were
  // dropped.
  EXPECT_EQ(texts(r, "Textelemento")[0], "0 Selecionado");
  EXPECT_EQ(r.object("Textelemento")["text"], "1 Selecionado");
  EXPECT_EQ(sharedTexts(r), std::vector<std::string>{verse(3, 3) + "\n  " + joshuaHeader(3)})
      << "only the send after the leave shares, and only its own verse";
}

TEST(VerseSharing, SendingWithNothingSelectedKeepsTheModeOn) {
  AppSandbox box;
  // The second tap sends with an empty selection. Nothing reaches the share sheet, and the panel
  // stays at x 0 instead of going to 4000, so the user can still pick verses.
  RunResult r = box.run(kOpenChapter3 + "tap Buttoncompartilhar\ntap Buttoncompartilhar2\ndump Canvasleitor\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.shares.empty());
  EXPECT_EQ(panelPositions(r), std::vector<json>{json({0, -496, 0})});
}

// The mended fault: leaving the mode at night used to paint every row black
// on the dark page. The rows now take the colour the build gives them in the
// current theme.
TEST(VerseSharing, LeavingTheModeGivesTheRowsTheColourOfTheCurrentTheme) {
  struct Case {
    const char* what;
    // Runs on the home page before the chapter is opened, so the first build of the rows already
    // uses the theme.
    std::string before;
    json colour;
  };
  const Case cases[] = {{"day", "", json({0, 0, 0, 255})}, {"night", kNightOn, json({250, 250, 250, 255})}};
  AppSandbox box;
  for (const Case& c : cases) {
    // The mode is left in two ways, by the exit button and by a send that succeeds, and both must
    // repaint the rows, selected or not.
    for (const char* leave : {"tap Buttonsair\n", "tap Buttoncompartilhar2\n"}) {
      RunResult r = box.run(c.before + kOpenChapter3 + "dump Textcomp1\ntap Buttoncompartilhar\ntap Textcomp1\n" +
                            "tap Textcomp2\n" + leave + "dump Panel2\n");
      ASSERT_EQ(r.status, 0) << r.err;
      // Dumped before the mode is entered, so this is the colour given by the build, against which
      // the rows are compared after the leave.
      json built = r.dumped().front();
      ASSERT_EQ(built["name"], "Textcomp1");
      EXPECT_EQ(built["textColor"], c.colour) << c.what << ": as the build lays them out";
      std::vector<json> rs = r.below("Panel2");
      ASSERT_GT(rs.size(), 2u);
      for (const json& row : rs) EXPECT_EQ(row["textColor"], c.colour) << c.what << " " << leave << row["name"];
    }
  }
}

TEST(VerseSharing, ASelectionLeftByTheBackKeyIsSentFirstOnTheNextVisit) {
  AppSandbox box;
  // The back key leaves the page without ending the mode through its buttons, so verse 4 stays
  // selected while its row is thrown away. On the next visit the row is built afresh in the normal
  // colour, and only the count and the sent text still show the old choice.
  RunResult r = box.run(kOpenChapter3 + "tap Buttoncompartilhar\ntap Textcomp4\nback\nframes 2\n" + kOpenChapter3 +
                        "dump Textcomp4\ntap Buttoncompartilhar\ntap Textcomp2\ndump Textelemento\n"
                        "tap Buttoncompartilhar2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("Textcomp4")["textColor"], json({0, 0, 0, 255})) << "not shown red on the new visit";
  EXPECT_EQ(r.object("Textelemento")["text"], "2 Selecionados") << "the count restarts but includes the old one";
  EXPECT_EQ(sharedTexts(r), std::vector<std::string>{verse(3, 4) + verse(3, 2) + "\n  " + joshuaHeader(3)});
}

// The selection survives leaving the reader for another chapter: what is
// sent is every verse turned red, once, in the order first selected, under
// a reference naming their chapters; row 2 of one chapter and row 2 of
// another are two verses.
TEST(VerseSharing, VersesKeptFromAnotherChapterAreSentUnderTheirOwnChapters) {
  // Begins with a back, so it fits only where the reader is already open. It then opens the given
  // chapter from the home page and enters the mode again, ready for the next taps.
  const auto open = [](int chapter) {
    return "back\nframes 2\ntype InputFieldprocurar " + std::to_string(chapter) +
           "\ntap Button1\nframes 6\ntap Buttoncompartilhar\n";
  };
  struct Case {
    const char* what;
    std::string taps;
    std::string shared;
  };
  // In the first case the second tap on verse 4 of chapter 5 adds nothing, while verse 2 counts
  // once for chapter 3 and once for chapter 5. In the second case chapter 3 is visited twice but
  // named once, and the reference reads "3; 1": chapters stand in the order first selected, not in
  // numeric order.
  const Case cases[] = {
      {"the same row in two chapters", "tap Textcomp2\n" + open(5) + "tap Textcomp4\ntap Textcomp2\ntap Textcomp4\n",
       verse(3, 2) + verse(5, 4) + verse(5, 2) + "\n  Josu\u00e9 3; 5 \n"},
      {"the chapter left first", "tap Textcomp3\n" + open(1) + "tap Textcomp1\n" + open(3) + "tap Textcomp4\n",
       verse(3, 3) + verse(1, 1) + verse(3, 4) + "\n  Josu\u00e9 3; 1 \n"},
  };
  AppSandbox box;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = box.run(kOpenChapter3 + "tap Buttoncompartilhar\n" + c.taps + "tap Buttoncompartilhar2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sharedTexts(r), std::vector<std::string>{c.shared});
  }
}

// --- the app run in-process, for a host without a share sheet ---------------

class Direct : public InProcessApp {
 public:
  // The lambda refers to the constructor's parameters and moves settings out of them, so it can
  // only be run while the base is being constructed. The sheet and the opener are passed as plain
  // pointers and stay owned by the test, which must declare them before the Direct so that they
  // outlive it. A null sheet stands for a host that cannot share.
  explicit Direct(eng::ShareSheet* sheet, app::Settings settings = app::Settings::fromEnvironment(),
                  eng::UrlOpener* urls = nullptr)
      : InProcessApp([&](app::AppOptions& o) {
          o.settings = std::move(settings);
          o.share = sheet;
          o.urls = urls;
        }) {}
  eng::Color textColour(const std::string& name) { return e().find(name).get<eng::Text>().color(); }
  std::string text(const std::string& name) { return e().find(name).get<eng::Text>().text(); }
};

// Keeps a copy of each request and answers true, so the sender takes the share as done and goes on
// to leave the mode.
struct RecordingSheet : eng::ShareSheet {
  std::vector<eng::ShareRequest> got;
  bool share(const eng::ShareRequest& r) override {
    got.push_back(r);
    return true;
  }
};

// Keeps the addresses in the order opened, repeats included, and answers true as if each had been
// opened.
struct RecordingUrls : eng::UrlOpener {
  std::vector<std::string> got;
  bool open(const std::string& url) override {
    got.push_back(url);
    return true;
  }
};

TEST(VerseSharing, TheShareSheetGetsAPlainTextWithAnEmptySubjectUnderTheTitleShare) {
  RecordingSheet sheet;
  Direct d(&sheet);
  d.start("pagina1");
  d.frames(6);
  // Enters the mode, selects one verse of chapter 1 and sends it. The request is then read
  // directly, which shows the title, type and subject that the recorded share lines of the other
  // tests do not hold.
  d.tap("Buttoncompartilhar");
  d.tap("Textcomp3");
  d.tap("Buttoncompartilhar2");
  ASSERT_EQ(sheet.got.size(), 1u);
  EXPECT_EQ(sheet.got[0].title, "Share");
  EXPECT_EQ(sheet.got[0].type, "text/plain");
  EXPECT_EQ(sheet.got[0].subject, "");
  EXPECT_EQ(sheet.got[0].text, verse(1, 3) + "\n  " + joshuaHeader(1));
}

TEST(VerseSharing, WithoutAShareSheetTheSendFailsAndLocksUntilTheModeIsLeft) {
  Direct d(nullptr);
  d.start("pagina1");
  d.frames(6);
  eng::Engine& e = d.e();
  d.tap("Buttoncompartilhar");
  d.tap("Textcomp3");
  d.tap("Buttoncompartilhar2");
  EXPECT_EQ(e.find("fundo botoes2").localPosition(), (eng::Vec3{0, -496, 0})) << "the mode stays on";
  // The failed send sets trava to 1 and stops there: the selection, the counter and the red row
  // stay as they were, so the user loses nothing.
  EXPECT_EQ(app::state::share2::trava, 1);
  EXPECT_TRUE(app::state::share2::compartilhamento);
  EXPECT_EQ(d.textColour("Textcomp3"), (eng::Color{246, 18, 9, 255}));
  EXPECT_EQ(d.text("Textelemento"), "1 Selecionado");
  ASSERT_FALSE(e.diagnostics().lines().empty());
  // The missing sheet surfaces as a Java exception name in the last diagnostic, not as a crash of
  // the app.
  EXPECT_NE(e.diagnostics().lines().back().find("ActivityNotFoundException"), std::string::npos)
      << e.diagnostics().lines().back();

  // Locked: a further send does nothing, though it still appends.
  size_t diag = e.diagnostics().lines().size();
  d.tap("Buttoncompartilhar2");
  EXPECT_EQ(e.diagnostics().lines().size(), diag) << "no second attempt";
  // The first send left the verse and its reference in the text; the locked second one adds the
  // verse again but no reference. The text thus ends with the bare verse.
  EXPECT_EQ(app::state::share2::compartilhar, verse(1, 3) + "\n  " + joshuaHeader(1) + verse(1, 3));

  // Leaving clears the lock along with the mode, the counter and the colour, so the next visit to
  // the mode can send again.
  d.tap("Buttonsair");
  EXPECT_EQ(app::state::share2::trava, 0);
  EXPECT_FALSE(app::state::share2::compartilhamento);
  EXPECT_EQ(d.text("Textelemento"), "0 Selecionado");
  EXPECT_EQ(d.textColour("Textcomp3"), (eng::Color{0, 0, 0, 255}));
}

TEST(VerseSharing, LeavingWhileTheRowsAreRebuiltStopsAtTheMissingRow) {
  RecordingSheet sheet;
  Direct d(&sheet);
  d.start("pagina1");
  d.frames(6);
  eng::Engine& e = d.e();
  d.tap("Buttoncompartilhar");
  d.tap("Textcomp3");
  // A rebuild request, as the chapter buttons make: the first stage removes
  // the rows at the end of this frame and the next one makes none yet.
  app::state::pagina2::fram = 0;
  d.frames(1);
  // Confirms the gap the test needs: the old rows are gone and the new ones are not there yet.
  // Without it the tap below would be an ordinary leave.
  ASSERT_EQ(e.tryFind("Textcomp0"), nullptr);
  // The press and the release of the tap: the release's click runs before
  // that frame's tick creates the new rows.
  d.tap("Buttonsair");
  // Leaving works in steps: the panel is moved away first, then the rows are repainted. The
  // missing row ends it there, so the mode flag, the selected verse and the counter keep their
  // values.
  EXPECT_EQ(e.find("fundo botoes2").localPosition(), (eng::Vec3{4000, -496, 0})) << "the panel went first";
  EXPECT_TRUE(app::state::share2::compartilhamento) << "the rest was not done";
  EXPECT_EQ(app::state::pagina2::compartdict.count(), 1);
  EXPECT_EQ(d.text("Textelemento"), "1 Selecionado");

  // Lets the rebuild bring the rows back, so that a row can be tapped again.
  d.frames(2);
  d.tap("Textcomp5");
  EXPECT_EQ(d.text("Textelemento"), "2 Selecionados") << "the mode and the selection are still on";
  // The panel is off screen: entering the mode again brings it back.
  d.tap("Buttoncompartilhar");
  // The same tap as before, now with all rows present, gets through to the end and clears the flag
  // and the selection.
  d.tap("Buttonsair");
  EXPECT_FALSE(app::state::share2::compartilhamento);
  EXPECT_EQ(app::state::pagina2::compartdict.count(), 0);
  EXPECT_TRUE(sheet.got.empty());
}

// Records every bridge call on the way to the emulated bridge, so the order
// of the share-intent sequence can be checked.
class LoggingBridge : public eng::java::Bridge {
 public:
  explicit LoggingBridge(eng::ShareSheet* sheet) : inner_(sheet) {}
  // The wrappers below hold a reference to this list, so the bridge must outlive every class and
  // object obtained from it.
  std::vector<std::string> calls;

  // Hands out a wrapped class, and whatever that class makes or returns is wrapped in turn, so no
  // later call slips past the list.
  std::shared_ptr<eng::java::Class> findClass(const std::string& name) override {
    calls.push_back("class " + name);
    return std::make_shared<Cls>(inner_.findClass(name), calls);
  }

 private:
  // Stands in front of one emulated object. A call is logged before it is passed on, so it is
  // listed even if the inner call throws. className() gives the inner name, so the log reads as if
  // there were no wrapper.
  struct Obj : eng::java::Object {
    Obj(eng::java::Ref o, std::vector<std::string>& l) : inner(std::move(o)), log(l) {}
    std::string className() const override { return inner->className(); }
    eng::java::Value call(const std::string& m, const eng::java::Args& a) override {
      log.push_back(className() + "." + m + show(a));
      // The inner object must be given the bridge's own objects, so arguments are unwrapped on the
      // way in and the result is wrapped on the way out.
      return wrap(inner->call(m, unwrap(a)), log);
    }
    eng::java::Ref inner;
    std::vector<std::string>& log;
  };
  // Does for a class what Obj does for an object. Reading a static field is logged as well, which
  // lets the test see when each constant is fetched.
  struct Cls : eng::java::Class {
    Cls(std::shared_ptr<eng::java::Class> c, std::vector<std::string>& l) : inner(std::move(c)), log(l) {}
    std::string name() const override { return inner->name(); }
    eng::java::Value getStatic(const std::string& f) override {
      log.push_back("static " + f);
      return wrap(inner->getStatic(f), log);
    }
    eng::java::Value callStatic(const std::string& m, const eng::java::Args& a) override {
      log.push_back("static " + m + show(a));
      return wrap(inner->callStatic(m, unwrap(a)), log);
    }
    eng::java::Ref construct(const eng::java::Args& a) override {
      log.push_back("new " + name() + show(a));
      // The new object is wrapped at once, so the calls made on the intent are logged too.
      return std::make_shared<Obj>(inner->construct(unwrap(a)), log);
    }
    std::shared_ptr<eng::java::Class> inner;
    std::vector<std::string>& log;
  };
  static eng::java::Value wrap(eng::java::Value v, std::vector<std::string>& log) {
    // Only a reference that points to something is wrapped; strings and null references pass
    // through as they are.
    if (auto* r = std::get_if<eng::java::Ref>(&v); r && *r) return eng::java::Ref(std::make_shared<Obj>(*r, log));
    return v;
  }
  static eng::java::Args unwrap(const eng::java::Args& a) {
    // Works on a copy, because the caller's arguments are const and have already been logged in
    // their wrapped form.
    eng::java::Args out = a;
    for (auto& v : out)
      if (auto* r = std::get_if<eng::java::Ref>(&v))
        if (auto o = std::dynamic_pointer_cast<Obj>(*r)) v = o->inner;
    return out;
  }
  // Writes the arguments as they would stand in a call: strings in quotes, objects by class name,
  // and everything else as null. A chooser call thus ends in the intent's class name followed by
  // "Share" in quotes.
  static std::string show(const eng::java::Args& a) {
    std::string s = "(";
    for (size_t i = 0; i < a.size(); ++i) {
      if (i) s += ", ";
      if (auto* t = std::get_if<std::string>(&a[i]))
        s += "\"" + *t + "\"";
      else if (auto* r = std::get_if<eng::java::Ref>(&a[i]); r && *r)
        s += (*r)->className();
      else
        s += "null";
    }
    return s + ")";
  }
  eng::java::EmulatedBridge inner_;
};

TEST(ShareIntent, MakesTheNineCallsInOrder) {
  RecordingSheet sheet;
  LoggingBridge bridge(&sheet);
  app::runShareIntent(bridge, "texto");
  const std::string intent = eng::java::kIntentClass;
  // The whole list is compared, so a missing, extra or misplaced call fails. Each text constant is
  // fetched just before the call that uses it, and the activity is fetched before the chooser is
  // made. The object passed to startActivity shows under the intent's class name as well.
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{
                              "class " + intent,
                              std::string("class ") + eng::java::kPlayerClass,
                              "new " + intent + "()",
                              "static EXTRA_SUBJECT",
                              intent + ".putExtra(\"android.intent.extra.SUBJECT\", \"\")",
                              "static EXTRA_TEXT",
                              intent + ".putExtra(\"android.intent.extra.TEXT\", \"texto\")",
                              intent + ".setType(\"text/plain\")",
                              "static ACTION_SEND",
                              intent + ".setAction(\"android.intent.action.SEND\")",
                              "static currentActivity",
                              "static createChooser(" + intent + ", \"Share\")",
                              "android.app.Activity.startActivity(" + intent + ")",
                          }));
  ASSERT_EQ(sheet.got.size(), 1u);
  EXPECT_EQ(sheet.got[0].text, "texto");
}

// --- the store link and rating ----------------------------------------------

TEST(AppLinks, ShareButtonSharesTheStoreLinkAndRateOpensTheStorePage) {
  // The expected links are built from the same environment settings as the app's, so the test also
  // holds where another host or package is set.
  const app::Settings s = app::Settings::fromEnvironment();
  AppSandbox box;
  RunResult r = box.run("tap ButtonMenu\nframes 25\ntap Buttonshare\ntap Buttonshare\ntap Buttonrate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string link = "https://" + s.storeHost + "/store/apps/details?id=" + s.packageId;
  EXPECT_EQ(sharedTexts(r), (std::vector<std::string>{link, link})) << "each tap a new share sheet";
  EXPECT_EQ(r.urls, std::vector<std::string>{"market://details?id=" + s.packageId});
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "Avalie-nos"), 1);
}

TEST(AppLinks, TheLinksFollowTheSettings) {
  // Starts from the built-in defaults and passes its own values in, so the environment plays no
  // part here.
  app::Settings s;
  s.packageId = "org.exemplo.leitor";
  s.storeHost = "loja.exemplo.org";
  RecordingSheet sheet;
  RecordingUrls urls;
  Direct d(&sheet, s, &urls);
  d.start("inicio");
  d.frames(1);
  d.tap("Buttonshare");
  d.tap("Buttonrate");
  d.tap("Buttonrate");
  ASSERT_EQ(sheet.got.size(), 1u);
  EXPECT_EQ(sheet.got[0].text, "https://loja.exemplo.org/store/apps/details?id=org.exemplo.leitor");
  EXPECT_EQ(sheet.got[0].title, "Share");
  EXPECT_EQ(sheet.got[0].type, "text/plain");
  // Two copies of one address, for two taps: a second tap opens the page again instead of being
  // swallowed.
  EXPECT_EQ(urls.got, (std::vector<std::string>(2, "market://details?id=org.exemplo.leitor")));
  EXPECT_EQ(std::count(d.e().log().lines().begin(), d.e().log().lines().end(), "Avalie-nos"), 2);
}

TEST(AppLinks, OnlyAPlainHostNameIsTakenAsTheStoreHost) {
  struct Case {
    std::string env;
    std::string host;  // what the link then uses
  };
  // A label holds at most 63 characters, the whole name 253.
  const std::string label63(63, 'a'), label64(64, 'a');
  // Three labels of 63, three dots and a last label of 61 make 189 + 3 + 61 = 253. One more b
  // gives a label of 62, still allowed, so that case is refused for the length of the whole name
  // alone.
  const std::string name253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  const Case cases[] = {
      {label63 + ".example", label63 + ".example"},
      {label64 + ".example", "play.google.com"},
      {"loja." + label63, "loja." + label63},
      {"loja." + label64, "play.google.com"},
      {name253, name253},
      {name253 + "b", "play.google.com"},
      {"loja.exemplo.org", "loja.exemplo.org"},
      {"xn--loja-9qa.example", "xn--loja-9qa.example"},
      {"localhost", "localhost"},
      {"evil.example/phish?x=", "play.google.com"},
      {"user@evil.example", "play.google.com"},
      {"evil.example:8080", "play.google.com"},
      {"evil.example#", "play.google.com"},
      {"a b.example", "play.google.com"},
      {"-lead.example", "play.google.com"},
      {"trail-.example", "play.google.com"},
      {"a..example", "play.google.com"},
      {"lojá.example", "play.google.com"},
      {".", "play.google.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    // Must be in place before the settings are read on the next line, and lasts for this one case.
    testsupport::EnvOverride env("JOSUE_STORE_HOST", c.env.c_str());
    const app::Settings s = app::Settings::fromEnvironment();
    EXPECT_EQ(s.storeHost, c.host);
    // A host that is taken comes out unchanged and none of the refused ones equals the fallback,
    // so comparing the two strings tells whether a problem should be reported.
    EXPECT_EQ(s.problems.empty(), c.env == c.host) << "a refused host is reported";
  }
}

TEST(AppLinks, OnlyAPackageNameIsTakenAsThePackageId) {
  // Read from a plain Settings, so the test follows the built-in id if that is ever changed.
  const std::string fallback = app::Settings{}.packageId;
  struct Case {
    const char* env;
    bool taken;
  };
  // Taken are parts of ASCII letters, digits and underscores joined by single dots, where a part
  // may start with a letter or an underscore but not with a digit. One part alone is enough. An
  // empty part, as in a leading, trailing or double dot, is refused, and so is any character that
  // could add something to the link.
  const Case cases[] = {
      {"org.exemplo.leitor", true},
      {"leitor", true},
      {"org.exemplo_2.Leitor_", true},
      {"_org._1", true},
      {"org.exemplo&referrer=evil", false},
      {"org.exemplo#x", false},
      {"org.exemplo/../x", false},
      {"org.exemplo leitor", false},
      {"org.2exemplo", false},
      {"org..exemplo", false},
      {".org.exemplo", false},
      {"org.exemplo.", false},
      {"org.exemplo$x", false},
      {"org.exempl\u00f3", false},
      {"org.exemplo\nHost: evil", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    testsupport::EnvOverride env("JOSUE_PACKAGE_ID", c.env);
    const app::Settings s = app::Settings::fromEnvironment();
    EXPECT_EQ(s.packageId, c.taken ? std::string(c.env) : fallback);
    // An ASSERT, since the message below reads problems[0], which exists only for a refused id.
    ASSERT_EQ(s.problems.size(), c.taken ? 0u : 1u) << "a refused id is reported";
    if (!c.taken) {
      EXPECT_NE(s.problems[0].find("JOSUE_PACKAGE_ID"), std::string::npos) << s.problems[0];
    }
  }
}

TEST(AppLinks, WithoutAShareSheetTheStoreLinkFailsQuietlyAndRatingStillWorks) {
  RecordingUrls urls;
  // Only the sheet is missing, while links can still be opened.
  Direct d(nullptr, app::Settings::fromEnvironment(), &urls);
  d.start("inicio");
  d.frames(1);
  d.tap("Buttonshare");
  d.tap("Buttonrate");
  EXPECT_EQ(urls.got.size(), 1u);
  // The rating was tapped after the failed share, so its line at the end of the log shows that the
  // app went on working.
  EXPECT_EQ(d.e().log().lines().back(), "Avalie-nos");
}

}  // namespace
