// Faults in page design data are refused at load with the page, the object
// and the fault named.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/component_kinds.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Each case loads a page whose one object "a" has a single fault. The exception is caught by hand
// because its message must hold two things, the object's name and the fault.
TEST(PageDesign, FaultsNameTheObjectAndWhatIsWrong) {
  struct Case {
    const char* object;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"name": "a", "image": {"sprite": "nope"}})", "unknown sprite \"nope\""},
      {R"({"name": "a", "text": {"font": "Nope"}})", "unknown font asset \"Nope\""},
      {R"({"name": "a", "richText": {"fontMaterial": "Nope"}})", "unknown font material \"Nope\""},
      {R"({"name": "a", "spriteRenderer": {"sprite": "nope"}})", "unknown sprite \"nope\""},
      {R"({"name": "a", "text": {"style": "wide"}})", "unknown font style \"wide\""},
      {R"({"name": "a", "image": {"color": [300, 0, 0]}})", "0..255"},
      {R"({"name": "a", "widget": {}})", "unknown key \"widget\""},
      {R"({"name": "a", "scripts": [{"class": "nope"}]})", "unknown script class \"nope\""},
      {R"({"name": "a", "scrollView": {"content": "missing"}})", "names no object \"missing\""},
      {R"({"name": "a", "text": {"align": "middle"}})", "unknown alignment \"middle\""},
      {R"({"name": "a", "text": {"overflow": "clip"}})", "unknown overflow \"clip\""},
      {R"({"name": "a", "scrollbar": {"direction": "up"}})", "unknown scrollbar direction \"up\""},
      {R"({"name": "a", "scrollView": {"movement": "clampd"}})", "unknown movement type \"clampd\""},
      {R"({"name": "a", "sizeFitter": {"vertical": "prefered"}})", "unknown fit mode \"prefered\""},
  };
  for (const Case& c : cases) {
    testsupport::EngineFixture f;
    f.page(std::string(R"({"page": "p", "objects": [)") + c.object + "]}");
    try {
      f.engine->startOn("p");
      // Reached only when the faulty design loaded. ADD_FAILURE notes it and lets the loop go on,
      // so one run shows every case that fails.
      ADD_FAILURE() << "accepted: " << c.object;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("object \"a\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

// Every component key of a design makes one component of its own kind.
TEST(PageDesign, EachComponentKeyMakesItsOwnKind) {
  // The engine's own table of kinds drives the loop, so a kind added there with a load function is
  // tested without a change here.
  for (const eng::ComponentKindInfo& kind : eng::componentKinds()) {
    if (!kind.load) continue;
    testsupport::EngineFixture f;
    // The component's data is an empty object, so each kind with a loader must be able to load
    // with no settings given.
    f.page(R"({"page": "p", "objects": [{"name": "a", ")" + std::string(kind.designKey) + R"(": {}}]})");
    f.engine->startOn("p");
    const eng::Object& a = f.engine->find("a");
    // ASSERT and not EXPECT, since the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(a.components().size(), 1u) << kind.designKey;
    EXPECT_EQ(a.components()[0]->kind(), kind.kind) << kind.designKey;
  }
}

// A typo in a sprite is refused when the assets load, naming the sprite; a
// drawing never meets it.
TEST(PageDesign, SpriteFaultsAreRefusedAtLoad) {
  struct Case {
    const char* sprite;
    const char* fault;
  };
  // Parameters are checked against the shape: "radius" is known to "rounded", where only its type
  // is wrong in the case with "4", but it is refused outright for "pill". Keys inside "shadow" are
  // checked as well.
  const Case cases[] = {
      {R"({"radius": 4})", "needs a \"shape\""},
      {R"({"shape": "roundd"})", "unknown shape \"roundd\""},
      {R"({"shape": "icon:nope"})", "unknown icon \"nope\""},
      {R"({"shape": "rounded", "raduis": 4})", "\"raduis\" is not a parameter"},
      {R"({"shape": "pill", "radius": 4})", "\"radius\" is not a parameter"},
      {R"({"shape": "ring", "stroke": 2})", "\"stroke\" is not a parameter"},
      {R"({"shape": "rounded", "radius": "4"})", "\"radius\" must be a number"},
      {R"({"shape": "rounded", "borderColor": [0, 300, 0]})", "0..255"},
      {R"({"shape": "rounded", "borderColor": "red"})", "[r, g, b]"},
      {R"({"shape": "rounded", "shadow": {"color": [0, 0, 0, 60], "blurr": 8}})", "\"blurr\" is not a parameter"},
      {R"({"shape": "rounded", "shadow": {"offset": [0]}})", "\"offset\" is [x, y]"},
      {R"({"shape": "pill", "shadow": true})", "shadow: must be an object"},
      {R"({"shape": "icon:menu", "weight": null})", "\"weight\" must be a number"},
  };
  // Assets are loaded alone, with no engine or page, so a fault must show up even though nothing
  // uses the sprite.
  for (const Case& c : cases) {
    eng::Assets assets;
    try {
      // The second argument is the source name the message has to start from, as in "assets.json:
      // sprite "s"".
      assets.load(eng::Json::parse(std::string(R"({"sprites": {"s": )") + c.sprite + "}}"), "assets.json");
      ADD_FAILURE() << "accepted: " << c.sprite;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("assets.json: sprite \"s\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << c.sprite << " -> " << what;
    }
  }
}

// A design registered to be read later is read once, when its page first
// loads; what is wrong with it is reported then, naming its file.
TEST(PageDesign, ALaterDesignIsReadWhenItsPageLoads) {
  testsupport::EngineFixture f;
  f.page(R"({"page": "home", "objects": [{"name": "h"}]})");
  int reads = 0;
  // The reader counts its calls through a reference to reads, which is how the test sees when the
  // design is read and how often.
  f.engine->addPageLater(
      "later",
      [&] {
        ++reads;
        return eng::Json::parse(R"({"page": "later", "objects": [{"name": "x"}]})");
      },
      "later.json");
  EXPECT_TRUE(f.engine->hasPage("later"));
  f.engine->startOn("home");
  // The page is already known by name, yet neither registering it nor starting on another page may
  // call the reader.
  EXPECT_EQ(reads, 0);
  // Going home between the visits makes the second one a real load of the page. Its object must be
  // there again while the count stays at 1, so the design has to be kept after the first read.
  for (int visit = 0; visit < 2; ++visit) {
    f.engine->loadPage("later");
    f.engine->frame(0.016f);
    EXPECT_EQ(f.engine->currentPage(), "later");
    EXPECT_EQ(f.engine->find("x").name(), "x");
    f.engine->loadPage("home");
    f.engine->frame(0.016f);
  }
  EXPECT_EQ(reads, 1);

  struct Case {
    const char* what;
    // The case that only throws spells out its return type: a lambda without a return statement
    // would return void and not fit this field.
    std::function<eng::Json()> read;
    const char* mentions;
  };
  // The faults come from three stages: the reader itself, the shape of the design, and its name
  // against the registered one. In the first the reader's own message must come through; in the
  // others the file name is the one given to addPageLater.
  const Case cases[] = {
      {"a reader that fails", []() -> eng::Json { throw std::runtime_error("bad.json: unreadable"); },
       "bad.json: unreadable"},
      {"no objects", [] { return eng::Json::parse(R"({"page": "bad"})"); }, "bad.json: a page design needs"},
      {"another page's name", [] { return eng::Json::parse(R"({"page": "other", "objects": []})"); },
       "bad.json: the design names another page than \"bad\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::EngineFixture g;
    // Registering stands outside the try block because it must not fail: the fault may appear only
    // when startOn loads the page.
    g.engine->addPageLater("bad", c.read, "bad.json");
    try {
      g.engine->startOn("bad");
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
