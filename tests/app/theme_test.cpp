// Night mode: the switch, the home page theme that carries the flag to every
// page, and the reader page theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "app/state/state.h"
#include "app/theme/ligado.h"
#include "tests/support/app_run.h"
#include "tests/support/in_process_app.h"

namespace {

using nlohmann::json;
using namespace testsupport;

// The design fields a page gives one of its scripts.
json designFields(const std::string& page, const std::string& script) {
  // Read from the page's design in the source tree, so the expected fonts and sprites follow the
  // design when it is edited.
  std::ifstream in(std::string(JOSUE_SOURCE_DIR) + "/app/pages/" + page + ".json");
  json d = json::parse(in);
  json found;
  // A std::function because the walk calls itself for the children, which a plain lambda held in
  // auto could not do by its own name.
  std::function<void(const json&)> walk = [&](const json& o) {
    for (const json& s : o.value("scripts", json::array()))
      if (s["class"] == script) found = s.value("fields", json::object());
    for (const json& c : o.value("children", json::array())) walk(c);
  };
  // If several objects carry the script, the last one visited wins. If none does, the result stays
  // null and a field looked up in it is null too.
  for (const json& o : d["objects"]) walk(o);
  return found;
}

// The home page as shown after "dump Canvas" and "dump MenuLateral": object
// name -> its last dump, one map per pair of dumps.
using Snapshot = std::map<std::string, json>;
// A Canvas dump opens a new snapshot, and whatever is dumped after it joins that snapshot until
// the next one. Objects dumped before the first Canvas are dropped.
std::vector<Snapshot> homeSnapshots(const RunResult& r) {
  std::vector<Snapshot> out;
  for (const json& j : r.dumped()) {
    if (j["name"] == "Canvas") out.emplace_back();
    if (!out.empty()) out.back()[j["name"]] = j;
  }
  return out;
}

// Canvas has to come first, since homeSnapshots starts a new map at that name; the other way
// round, the menu's objects would land in the snapshot before.
const std::string kDumpHome = "dump Canvas\ndump MenuLateral\n";
const std::string kOpenMenu = "tap ButtonMenu\nframes 25\n";
// A drag to the left slides the menu shut, and the frames let it finish, so that the scripts can
// go on to use the entry and button of the home page.
const std::string kCloseMenu = "drag 300 640 40 640 0.2\nframes 30\n";

// Checks one look of the home page against the tables of the switch and the
// home theme.
void expectHome(const Snapshot& s, bool night, const std::string& what) {
  // Fonts and sprites are compared with the design's fields, while the colours, which are written
  // out below, are fixed values. The fields ending in A and bible1 belong to the night, those
  // ending in B and bible2 to the day.
  const json sw = designFields("inicio", "botaonoturno");
  const json home = designFields("inicio", "ligado");
  SCOPED_TRACE(what);
  EXPECT_EQ(s.at("TextButtonNoturno")["richText"], night ? "Modo Noturno ON" : "Modo Noturno OFF");
  for (const char* b : {"ButtonNoturno", "Buttonrate", "Buttonshare"}) {
    EXPECT_EQ(s.at(b)["imageColor"], night ? json({55, 164, 180, 255}) : json({180, 176, 55, 255})) << b;
    // A button's caption is the object named "Text" plus the button's name, as in
    // TextButtonNoturno. A name missing from the snapshot makes at() throw, which fails the test.
    const json& label = s.at(std::string("Text") + b);
    EXPECT_EQ(label["fontAsset"], sw[night ? "FontAssetA" : "FontAssetB"]) << b;
    EXPECT_EQ(label["fontMaterial"], sw[night ? "FontMaterialA" : "FontMaterialB"]) << b;
  }
  EXPECT_EQ(s.at("TextButtonrate")["richText"], "Avalie-nos") << "only the switch gets a new caption";
  EXPECT_EQ(s.at("Imagenotu")["sprite"], sw[night ? "bible1" : "bible2"]);

  EXPECT_EQ(s.at("Canvas")["imageColor"], night ? json({55, 164, 180, 255}) : json({178, 177, 85, 255}));
  EXPECT_EQ(s.at("Scrollbarlate")["imageColor"], night ? json({110, 171, 168, 255}) : json({165, 171, 110, 255}));
  for (const char* o : {"Handlelate", "ButtonMenu"})
    EXPECT_EQ(s.at(o)["imageColor"], night ? json({0, 255, 212, 255}) : json({255, 235, 53, 255})) << o;
  for (const char* o : {"Titulo", "TextButton1", "TextButtonget"}) {
    EXPECT_EQ(s.at(o)["fontAsset"], home[night ? "FontAssetAA" : "FontAssetBB"]) << o;
    EXPECT_EQ(s.at(o)["fontMaterial"], home[night ? "FontMaterialAA" : "FontMaterialBB"]) << o;
  }
  // The credit line has a font pair of its own, with three letters in the field names where the
  // titles above use two.
  EXPECT_EQ(s.at("Autor")["fontAsset"], home[night ? "FontAssetAAA" : "FontAssetBBB"]);
  EXPECT_EQ(s.at("Autor")["fontMaterial"], home[night ? "FontMaterialAAA" : "FontMaterialBBB"]);
}

TEST(NightMode, TheSwitchRecoloursItselfAndTheHomePageWithinTheFrameOfTheTap) {
  // The two looks must differ in every font field, or the checks prove nothing.
  for (const auto& [fields, a, b] :
       {std::tuple{"botaonoturno", "FontAssetA", "FontAssetB"}, std::tuple{"ligado", "FontAssetAA", "FontAssetBB"},
        std::tuple{"ligado", "FontAssetAAA", "FontAssetBBB"}})
    ASSERT_NE(designFields("inicio", fields)[a], designFields("inicio", fields)[b]) << a;
  // This also catches a misspelt field: both lookups would then be null, and so equal.
  ASSERT_NE(designFields("inicio", "botaonoturno")["bible1"], designFields("inicio", "botaonoturno")["bible2"]);

  AppSandbox box;
  for (std::optional<uint32_t> seed : plainAndShuffled({4, 9})) {
    RunOptions o;
    o.shuffleSeed = seed;
    // Each dump follows the frame of the tap's release, whose click runs
    // before that frame's ticks.
    RunResult r = box.run(
        "frames 1\n" + kDumpHome + kOpenMenu + "tap ButtonNoturno\n" + kDumpHome + "tap ButtonNoturno\n" + kDumpHome,
        o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Snapshot> s = homeSnapshots(r);
    // Checked with ASSERT because the three lines below index the list.
    ASSERT_EQ(s.size(), 3u);
    expectHome(s[0], false, "after launch");
    expectHome(s[1], true, "one tap");
    expectHome(s[2], false, "a second tap");
  }
}

// The reader page theme and the colour of the verse rows, after a page load.
void expectReader(const RunResult& r, bool night, const std::string& what) {
  SCOPED_TRACE(what);
  std::map<std::string, json> last;
  // Only the last dump of each name is kept. The day run opens the reader twice, first by night
  // and then by day, and it is the second visit that must be judged.
  for (const json& j : r.dumped()) last[j["name"]] = j;
  const json control = night ? json({0, 255, 212, 255}) : json({255, 235, 53, 255});
  EXPECT_EQ(last.at("Textguia")["textColor"], night ? json({240, 255, 255, 255}) : json({0, 0, 0, 255}));
  EXPECT_EQ(last.at("background")["imageColor"], night ? json({0, 15, 34, 255}) : json({255, 255, 255, 255}));
  EXPECT_EQ(last.at("Scrollbar")["imageColor"], night ? json({110, 171, 168, 255}) : json({250, 183, 72, 255}));
  for (const char* o :
       {"Handle", "Panelbuttonprocurar", "Panelbuttonsize", "Panelbuttonmarcador", "Buttonhino", "Buttoncompartilhar"})
    EXPECT_EQ(last.at(o)["imageColor"], control) << o;
}

TEST(NightMode, TheFlagReachesTheReaderPageFromItsFirstTickAndStaysAfterGoingBack) {
  AppSandbox box;
  // Only one frame passes between the tap that opens the reader and the dump, so a theme that came
  // a tick late would be seen in its day colours.
  const std::string open = "type InputFieldprocurar 2\ntap Button1\nframes 1\ndump Canvasleitor\n";
  // The verse rows are not there as early as the page's own controls, so their colour is looked at
  // five frames later.
  const std::string built = "frames 5\ndump Textcomp1\n";
  for (std::optional<uint32_t> seed : plainAndShuffled({7})) {
    RunOptions o;
    o.shuffleSeed = seed;
    RunResult night = box.run(kOpenMenu + "tap ButtonNoturno\n" + kCloseMenu + open + built, o);
    ASSERT_EQ(night.status, 0) << night.err;
    expectReader(night, true, "night");
    EXPECT_EQ(night.object("Textcomp1")["textColor"], json({250, 250, 250, 255}));

    // Back home the mode is kept; switching it off there gives the day look.
    RunResult day = box.run(kOpenMenu + "tap ButtonNoturno\n" + kCloseMenu + open + "back\nframes 1\n" + kDumpHome +
                                kOpenMenu + "tap ButtonNoturno\n" + kCloseMenu + open + built,
                            o);
    ASSERT_EQ(day.status, 0) << day.err;
    std::vector<Snapshot> s = homeSnapshots(day);
    // The reader's root is named Canvasleitor, not Canvas, so it opens no snapshot. The second
    // reader dump is merged into this one, which does no harm as long as the reader shares no name
    // that expectHome looks up.
    ASSERT_EQ(s.size(), 1u);
    expectHome(s[0], true, "back home");
    expectReader(day, false, "day after switching off");
    EXPECT_EQ(day.object("Textcomp1")["textColor"], json({0, 0, 0, 255}));
  }
  // Nothing of the night outlives the run.
  RunResult again = box.run("frames 1\n" + kDumpHome);
  std::vector<Snapshot> s = homeSnapshots(again);
  ASSERT_EQ(s.size(), 1u);
  expectHome(s[0], false, "a new run");
}

// --- in-process, for what a user cannot reach --------------------------------

class Direct : public InProcessApp {
 public:
  eng::Color image(const char* name) { return e().find(name).get<eng::Image>().color(); }
};

TEST(NightMode, AMissingReaderControlEndsTheThemeTickAtItsRow) {
  Direct d;
  d.start("pagina1");
  d.frames(1);
  d.e().destroy(d.e().find("Panelbuttonmarcador"));
  d.frames(1);  // gone at the end of this frame
  // Sets the switch's flag directly, as the reader page has no switch to tap.
  app::state::botaonoturno::liga = true;
  // Two frames leave room for the flag to be carried over in one and painted in the next,
  // whichever script ticks first.
  d.frames(2);
  const eng::Color control{0, 255, 212, 255};
  EXPECT_EQ(d.image("background"), (eng::Color{0, 15, 34, 255}));
  EXPECT_EQ(d.image("Scrollbar"), (eng::Color{110, 171, 168, 255}));
  // The theme paints its controls in a fixed order. Those before the destroyed Panelbuttonmarcador
  // have the night colour, while the two after it are never reached, because the tick ends at the
  // missing one.
  for (const char* o : {"Handle", "Panelbuttonprocurar", "Panelbuttonsize"}) EXPECT_EQ(d.image(o), control) << o;
  for (const char* o : {"Buttonhino", "Buttoncompartilhar"})
    EXPECT_EQ(d.image(o), (eng::Color{255, 235, 53, 255})) << o << " keeps its designed colour";
  const auto& diag = d.e().diagnostics().lines();
  EXPECT_NE(
      std::find_if(diag.begin(), diag.end(),
                   [](const std::string& l) { return l.find("tick of mudarcor abandoned") != std::string::npos; }),
      diag.end());
}

TEST(NightMode, OffTheHomePageTheFlagIsStillCarried) {
  Direct d;
  d.start("pagina1");
  d.frames(1);
  // Comparing rfind at position 0 with 0 tests for a prefix, so a count of any value would be
  // found.
  EXPECT_TRUE(std::none_of(d.e().log().lines().begin(), d.e().log().lines().end(), [](const std::string& l) {
    return l.rfind("buttons.length", 0) == 0;
  })) << "no \"Container\" on the reader page";
  const auto& diag = d.e().diagnostics().lines();
  EXPECT_TRUE(std::none_of(diag.begin(), diag.end(), [](const std::string& l) {
    return l.find(" abandoned: ") != std::string::npos;
  })) << diag.front();
  // The flag is taken both up and down, one frame each, so a carrier that only ever switched the
  // night on would fail.
  app::state::botaonoturno::liga = true;
  d.frames(1);
  EXPECT_TRUE(app::state::ligado::acion);
  app::state::botaonoturno::liga = false;
  d.frames(1);
  EXPECT_FALSE(app::state::ligado::acion);
}

TEST(HomeTheme, CountsTheButtonsOnTheContainerAndItsActiveDescendants) {
  Direct d;
  d.start("pagina1");
  eng::Engine& e = d.e();
  // Makes one object for the trees below. The button is added before the active flag is set, so an
  // inactive object can carry one; the engine owns the object and the reference is only borrowed.
  auto node = [&](const std::string& name, eng::Object* parent, bool button, bool active = true) -> eng::Object& {
    eng::Object& o = e.create(name);
    if (parent) o.setParent(parent, false);
    if (button) o.add<eng::Button>();
    o.setActive(active);
    return o;
  };
  struct Case {
    const char* what;
    // Called only when the loop reaches the case, so each tree is made just before it is counted.
    std::function<eng::Object&()> build;
    int buttons;
  };
  const Case cases[] = {
      {"empty", [&]() -> eng::Object& { return node("c0", nullptr, false); }, 0},
      {"own and an active child's",
       [&]() -> eng::Object& {
         eng::Object& c = node("c1", nullptr, true);
         node("c1a", &c, true);
         return c;
       },
       2},
      {"an inactive child hides its subtree",
       [&]() -> eng::Object& {
         eng::Object& c = node("c2", nullptr, false);
         eng::Object& off = node("c2a", &c, true, false);
         // Active in itself but under an inactive parent, so it must not count; only c2c is left.
         node("c2b", &off, true);
         node("c2c", &c, true);
         return c;
       },
       1},
      {"deep active descendants, a disabled button included",
       [&]() -> eng::Object& {
         eng::Object& c = node("c3", nullptr, false);
         eng::Object& a = node("c3a", &c, false);
         // Disabled is not inactive: this button still counts, while c3c, whose object is
         // inactive, does not. That makes 1.
         node("c3b", &a, true).get<eng::Button>().setEnabled(false);
         node("c3c", &a, true, false);
         return c;
       },
       1},
  };
  for (const Case& c : cases) EXPECT_EQ(app::ligado::countButtons(c.build()), c.buttons) << c.what;
}

TEST(HomeTheme, TheButtonCountIsLoggedOncePerRun) {
  Direct d;
  d.start("inicio");
  d.frames(1);
  // The object's script comes back as the base type, and the cast gives null if it is not an
  // app::ligado, so it is checked before buttonstotal is read.
  auto* theme = dynamic_cast<app::ligado*>(d.e().find("ligado").tryGet<eng::Script>());
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->buttonstotal, 3) << "Button1 and Buttonget, plus one";
  // To the reader page and back: the surviving object does not start again.
  d.e().loadPage("pagina1");
  d.frames(3);
  d.e().loadPage("inicio");
  d.frames(2);
  const auto& log = d.e().log().lines();
  // The log holds the plain count, 2, where buttonstotal is one more. Whole lines are compared,
  // and a second start of the script would make this 2 instead of 1.
  EXPECT_EQ(std::count(log.begin(), log.end(), "buttons.length = 2"), 1);
}

}  // namespace
