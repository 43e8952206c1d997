// The frame's order, page loads, surviving objects and abandoned steps.
#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/engine_fixture.h"

namespace {

using testsupport::EngineFixture;
using testsupport::ProbeScript;

// The named object must exist and carry a probe script, since the pointer from tryGet is
// dereferenced at once. Handlers are set after the page is created, so onAwake set through here
// comes too late for that page's awake.
ProbeScript& probe(eng::Engine& e, const char* name) { return *e.find(name).tryGet<ProbeScript>(); }

const char* kTwoPages = R"({"page": "one", "objects": [
    {"name": "keeper", "scripts": [{"class": "probe"}]},
    {"name": "local", "scripts": [{"class": "probe"}]},
    {"name": "Button", "rect": {"size": [200, 100]}, "image": {}, "button": {}}]})";

TEST(Frame, ClickRunsBeforeTheTicksOfItsFrameAndPressComesAFrameEarlier) {
  EngineFixture f;
  f.page(kTwoPages);
  f.engine->startOn("one");
  eng::Engine& e = *f.engine;
  std::vector<std::string> events;
  e.find("Button").get<eng::Button>().addListener([&] { events.push_back("click@" + std::to_string(e.frameCount())); });
  probe(e, "local").onUpdate = [&](ProbeScript&) {
    if (e.input().pointerPressed()) events.push_back("pressed@" + std::to_string(e.frameCount()));
    if (e.input().pointerReleased()) events.push_back("released@" + std::to_string(e.frameCount()));
  };
  // The middle of the 800 x 1280 canvas, where the 200 x 100 button sits.
  eng::Vec2 centre{400, 640};
  eng::FrameInput down, up;
  down.pointer.push_back({eng::PointerEvent::Kind::Down, centre});
  up.pointer.push_back({eng::PointerEvent::Kind::Up, centre});
  e.frame(0.016f, down);
  e.frame(0.016f, up);
  // The press is seen in frame 1. In frame 2 the button's listener runs before the script's
  // update, so the click is recorded ahead of the release although both belong to the same frame.
  EXPECT_EQ(events, (std::vector<std::string>{"pressed@1", "click@2", "released@2"}));
}

TEST(Frame, DragAwayFromTheButtonIsNoClick) {
  EngineFixture f;
  f.page(kTwoPages);
  f.engine->startOn("one");
  eng::Engine& e = *f.engine;
  int clicks = 0;
  e.find("Button").get<eng::Button>().addListener([&] { ++clicks; });
  eng::FrameInput down, up;
  down.pointer.push_back({eng::PointerEvent::Kind::Down, {400, 640}});
  // The press lands on the button, but the release is at (700, 100), well outside its 200 x 100
  // area around (400, 640).
  up.pointer.push_back({eng::PointerEvent::Kind::Up, {700, 100}});
  e.frame(0.016f, down);
  e.frame(0.016f, up);
  EXPECT_EQ(clicks, 0);
}

TEST(PageLoad, CreationStepsThenPageStartsAndSurvivorsKeepTheirState) {
  EngineFixture f;
  f.page(kTwoPages);
  f.page(R"({"page": "two", "objects": [{"name": "other", "scripts": [{"class": "probe"}]}]})");
  eng::Engine& e = *f.engine;
  std::vector<std::string> order;
  e.startOn("one");
  // The handler lives in the script object itself, so a tick recorded on page "two" proves that
  // the same keeper was carried over and not built again.
  probe(e, "keeper").onUpdate = [&](ProbeScript& s) {
    order.push_back("tick keeper on " + e.currentPage());
    (void)s;
  };
  e.markSurviving(e.find("keeper"));
  e.loadPage("two");
  EXPECT_EQ(e.currentPage(), "one") << "a load waits for the end of the frame";
  // This frame still ticks on "one" and swaps the page at its end. That removes "local", which was
  // not marked, and leaves the first tick on "two" to the next frame.
  e.frame(0.016f);
  EXPECT_EQ(e.currentPage(), "two");
  EXPECT_EQ(e.tryFind("local"), nullptr);
  ASSERT_NE(e.tryFind("keeper"), nullptr);
  e.frame(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"tick keeper on one", "tick keeper on two"}));
  EXPECT_EQ(e.countScripts("probe"), 2);  // keeper + other
}

// A script that keeps a single copy of itself across page loads. The counters are static, so a
// start or tick of any duplicate would show up in the same totals as the survivor's.
struct Once : eng::Script {
  static inline int starts = 0, ticks = 0;
  void awake() override {
    engine().markSurviving(object());
    // The count already includes this new instance, so more than one means an earlier copy
    // survived, and the newcomer is the one to go.
    if (engine().countScripts(className()) > 1) engine().destroy(object());
  }
  void start() override { ++starts; }
  void update() override { ++ticks; }
};

TEST(PageLoad, DuplicateDestroyedAtCreationGetsNoPageStartNorTicks) {
  EngineFixture f;
  f.registry.add<Once>("once");
  f.page(R"({"page": "home", "objects": [{"name": "single", "scripts": [{"class": "once"}]}]})");
  eng::Engine& e = *f.engine;
  e.startOn("home");
  e.frame(0.016f);
  for (int i = 0; i < 3; ++i) {
    // Each pass ticks the survivor once and then reloads "home" at the end of the frame, which
    // creates another duplicate that destroys itself in awake.
    e.loadPage("home");
    e.frame(0.016f);
  }
  EXPECT_EQ(Once::starts, 1);
  // One tick from the first frame and one from each of the three passes, all by the survivor.
  EXPECT_EQ(Once::ticks, 4);
  EXPECT_EQ(e.countScripts("once"), 1);
}

TEST(Steps, AnAbandonedStepKeepsWhatItDidAndGoesToDiagnosticsOnly) {
  EngineFixture f;
  f.page(kTwoPages);
  eng::Engine& e = *f.engine;
  e.startOn("one");
  int before = 0, after = 0;
  probe(e, "local").onUpdate = [&](ProbeScript&) {
    ++before;
    // No object has this name, so find ends the step here: the first counter keeps its increment
    // and the second is never reached. The script is not disabled, and the next frame runs it
    // again.
    e.find("missing");
    ++after;
  };
  e.frame(0.016f);
  e.frame(0.016f);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(e.log().lines().empty());
  ASSERT_EQ(e.diagnostics().lines().size(), 2u);
  // The diagnostic quotes the name that was looked up; the ordinary log stays empty.
  EXPECT_NE(e.diagnostics().lines()[0].find("\"missing\""), std::string::npos);
}

TEST(Steps, ShuffledTickOrderStillTicksEveryScriptOnce) {
  EngineFixture f;
  // The fixture's engine has no shuffle seed, so the test builds its own, borrowing the fixture's
  // fonts and registry. The fixture is declared first and therefore outlives it.
  eng::Platform p;
  p.fonts = &f.fonts;
  eng::EngineConfig cfg;
  cfg.shuffleSeed = 7;
  eng::Engine e(p, f.registry, cfg);
  std::string objs;
  for (int i = 0; i < 8; ++i)
    objs += std::string(i ? "," : "") + R"({"name": "s)" + std::to_string(i) + R"(", "scripts": [{"class": "probe"}]})";
  e.addPage(eng::Json::parse(R"({"page": "p", "objects": [)" + objs + "]}"), "test");
  e.startOn("p");
  std::vector<std::vector<int>> orders(2);
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < 8; ++i) {
      ProbeScript* probe = e.find("s" + std::to_string(i)).tryGet<ProbeScript>();
      ASSERT_NE(probe, nullptr);
      // The loop variables are captured by value because the handler runs later, inside the frame
      // call, when i is already gone.
      probe->onUpdate = [&, i, frame](ProbeScript&) { orders[static_cast<size_t>(frame)].push_back(i); };
    }
    e.frame(0.016f);
  }
  for (auto& o : orders) {
    // Sorting removes the order, so a script that was skipped or ticked twice shows up as a
    // missing or repeated number.
    std::vector<int> sorted = o;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
  EXPECT_NE(orders[0], orders[1]) << "the order is shuffled anew every frame";
}

TEST(Steps, TasksPostedFromAnotherThreadRunOnTheMainThreadAtTheNextFrame) {
  EngineFixture f;
  f.page(kTwoPages);
  eng::Engine& e = *f.engine;
  e.startOn("one");
  std::thread::id ranOn;
  std::thread t([&] { e.post([&] { ranOn = std::this_thread::get_id(); }); });
  // Joining first makes sure the task has been posted, so the check below is not a race. A default
  // thread id stands for no thread: posting alone ran nothing.
  t.join();
  EXPECT_EQ(ranOn, std::thread::id());
  e.frame(0.016f);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Layout, FitsTextHeightsWithRealMetricsAndMeasuresOnlyOnChange) {
  EngineFixture f;
  f.page(R"({"page": "p", "objects": [
      {"name": "row", "rect": {"size": [300, 30]}, "text": {"font": "Sans", "size": 40, "text": "uma duas tres quatro cinco seis"},
       "sizeFitter": {"vertical": "preferred"}}]})");
  eng::Engine& e = *f.engine;
  e.startOn("p");
  e.layout();
  eng::Object& row = e.find("row");
  auto face = f.fonts.face("DejaVuSans", eng::text::Style::Normal);
  float line = f.fonts.lineHeight(face, 40);
  // The fitted height divided by the height of one line, rounded to a whole number of lines.
  int lines = static_cast<int>(std::lround(row.size().y / line));
  EXPECT_GE(lines, 2) << "31 characters at size 40 do not fit 300 units";
  EXPECT_FLOAT_EQ(row.size().y, f.fonts.measureHeight(face, 40, 300, row.get<eng::Text>().text()));
  e.frame(0.016f);
  EXPECT_EQ(e.lastLayoutMeasures(), 0) << "nothing changed: nothing measured";
  uint64_t v = e.visualVersion();
  row.get<eng::Text>().setColor(row.get<eng::Text>().color());
  EXPECT_EQ(e.visualVersion(), v) << "setting the same colour is no change";
  row.get<eng::Text>().setFontSize(20);
  e.frame(0.016f);
  // Only the size change calls for a new measurement, and a single text is affected. At half the
  // size the row must come out lower than its old height, lines * line.
  EXPECT_EQ(e.lastLayoutMeasures(), 1);
  EXPECT_LT(row.size().y, lines * line);
}

// A scroll view leaves content that is already in place exactly where it
// is, however far its edges lie from the origin: positions at a million
// units are only a float step of 1/16 apart, so a fixed tolerance finer than
// that moves the content back and forth every frame.
TEST(Layout, ContentInPlaceStaysPutAtAnyMagnitude) {
  // The float step grows with the height: far below a thousandth at 400.7, 0.25 at 2.1 million and
  // 2 at 33 million.
  for (const float height : {400.7f, 2.1e6f + 0.3f, 3.3e7f}) {
    for (const float value : {1.0f, 0.5f, 0.0f}) {
      EngineFixture f;
      f.page(R"({"page": "p", "objects": [
          {"name": "bar", "rect": {"size": [10, 40]}, "scrollbar": {"direction": "bottomToTop", "value": )" +
             std::to_string(value) + R"(}},
          {"name": "view", "rect": {"pos": [0, 13.37], "size": [100, 40.3]},
           "scrollView": {"content": "content", "verticalScrollbar": "bar"},
           "children": [{"name": "content", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                                     "size": [100, )" +
             std::to_string(height) + R"(]}}]}]})");
      eng::Engine& e = *f.engine;
      e.startOn("p");
      // A few frames let the content settle before its position and the visual version are taken
      // as the reference. After that, even a move there and back would raise the version.
      for (int i = 0; i < 3; ++i) e.frame(0.016f);
      eng::Object& content = e.find("content");
      const eng::Vec3 placed = content.anchoredPosition();
      const uint64_t version = e.visualVersion();
      for (int i = 0; i < 5; ++i) e.frame(0.016f);
      EXPECT_EQ(content.anchoredPosition().y, placed.y) << "height " << height << ", value " << value;
      EXPECT_EQ(e.visualVersion(), version) << "height " << height << ", value " << value;
      // And it still lands where the scrollbar says, to the float step at its magnitude.
      const eng::WorldRect vr = e.find("view").worldRect(), cr = content.worldRect();
      // The content's top edge lies above the view's top by the part of the overflow already
      // scrolled past. At height 400.7 the overflow over the 40.3 view is 360.4, so value 1 lines
      // up the tops, 0.5 puts the content's top 180.2 higher, and 0 lines up the bottoms.
      const float want = vr.y1 + (1 - value) * (cr.y1 - cr.y0 - (vr.y1 - vr.y0));
      // The tolerance is 0.001 for the smallest height and a millionth of the height for the
      // others, about 2.1 and 33 units.
      EXPECT_NEAR(cr.y1, want, std::max(1e-3f, height * 1e-6f)) << "height " << height << ", value " << value;
    }
  }
}

}  // namespace
