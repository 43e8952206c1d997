// Subtrees in which nothing changed are taken as the last draw left them:
// a change anywhere below an object, or a child joining or leaving it, must
// still reach the frame. Each case changes one thing deep in one group and
// compares the frame drawn by damage with the same frame drawn whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/renderer.h"
#include "tests/render/render_fixture.h"

namespace {

using eng::render::Framebuffer;
using rendertest::kBackground;
using rendertest::Scene;

// Two groups three levels deep; beside the left one's middle, a scroll
// view whose viewport lies in the right group, and one with no content yet.
const char* kGroups = R"([
  {"name": "left", "rect": {"pos": [-50, 0], "size": [90, 90]}, "image": {"color": [120, 0, 0, 255]},
   "children": [{"name": "mid", "rect": {"size": [60, 60]}, "image": {"color": [0, 120, 0, 255]},
                 "children": [{"name": "leaf", "rect": {"pos": [-10, 10], "size": [20, 20]}, "image": {"color": [0, 0, 200, 255]}}]},
                {"name": "view", "rect": {"pos": [10, -30], "size": [30, 20]}, "scrollView": {"content": "content", "viewport": "port"},
                 "children": [{"name": "content", "rect": {"size": [30, 20]}, "image": {"color": [200, 200, 0, 255]}}]},
                {"name": "pane", "rect": {"pos": [0, 30], "size": [40, 20]}, "scrollView": {}}]},
  {"name": "right", "rect": {"pos": [50, 0], "size": [90, 90]}, "image": {"color": [60, 60, 60, 255]},
   "children": [{"name": "other", "rect": {"size": [30, 30]}, "image": {"color": [0, 200, 200, 255]},
                 "children": [{"name": "port", "rect": {"pos": [-95, -30], "size": [30, 20]}},
                              {"name": "mark", "rect": {"size": [10, 10]}, "image": {"color": [255, 255, 255, 255]}}]}]}
])";

struct Case {
  const char* name;
  std::function<void(Scene&)> change;
  bool frame = true;  // a frame runs (and lays out) before the draw
};

const Case kCases[] = {
    {"a deep object's paint",
     [](Scene& s) {
       s.find("leaf").get<eng::Image>().setColor({250, 250, 250, 255});
     }},
    {"a deep object's place",
     [](Scene& s) {
       s.find("leaf").setAnchoredPosition({-20, -20, 0});
     }},
    {"a deep object hidden", [](Scene& s) { s.find("leaf").setActive(false); }},
    {"a deep object destroyed", [](Scene& s) { s.engine().destroy(s.find("leaf")); }},
    {"a deep object taken to the other group", [](Scene& s) { s.find("leaf").setParent(&s.find("other"), false); }},
    {"a new object below a deep one",
     [](Scene& s) {
       eng::Object& o = s.engine().create("new");
       o.setParent(&s.find("mid"), false);
       o.setSize({10, 10});
       o.add<eng::Image>().setColor({255, 0, 255, 255});
     }},
    {"a component added deep", [](Scene& s) { s.find("other").add<eng::Image>(); }},
    {"a viewport moved outside its content's group",
     [](Scene& s) {
       s.find("port").setAnchoredPosition({-95, -20, 0});
     }},
    // Drawn before the layout pass would move it: nothing in its group changed.
    {"an object elsewhere made a scroll view's content",
     [](Scene& s) {
       s.find("pane").get<eng::ScrollView>().content = &s.find("mark");
       s.find("left").get<eng::Image>().setColor({122, 0, 0, 255});
     },
     false},
};

TEST(KeptSubtrees, AChangeDeepInAGroupReachesTheFrame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Scene s(kGroups);
    eng::render::Renderer byDamage;
    Framebuffer fb;
    const eng::render::DrawOptions opts{2, false, kBackground};
    byDamage.drawIfChanged(s.engine(), fb, opts);
    // Something drawn changes in one group only: the other is kept.
    s.find("right").get<eng::Image>().setColor({61, 60, 60, 255});
    s.find("left").get<eng::Image>().setColor({121, 0, 0, 255});
    ASSERT_TRUE(byDamage.drawIfChanged(s.engine(), fb, opts));
    EXPECT_GT(byDamage.lastStats().kept, 0);
    c.change(s);
    if (c.frame) s.engine().frame(0.016f);
    byDamage.drawIfChanged(s.engine(), fb, opts);
    Framebuffer whole;
    eng::render::Renderer().draw(s.engine(), whole, opts);
    ASSERT_EQ(fb.width(), whole.width());
    ASSERT_EQ(fb.height(), whole.height());
    int differ = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) differ += !(fb.at(x, y) == whole.at(x, y));
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
