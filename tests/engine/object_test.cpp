// Rect transforms, re-parenting and lookups by name.
#include <gtest/gtest.h>

#include "tests/engine/engine_fixture.h"

using eng::Vec2;
using eng::Vec3;

namespace {

// One placement under a root as large as the canvas. The wanted size is the span between the
// anchors plus sizeDelta; the wanted position is that of the pivot, measured from the centre of
// the root.
struct RectCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot;
  Vec3 anchored;
  Vec2 sizeDelta;
  Vec2 wantSize;
  Vec3 wantLocal;
};

// In the top-left case the anchor lies at (-400, 640) from the root's centre, and the anchored
// offset (5, -5) makes that (-395, 635). The stretched case takes 40 and 80 off the 800 x 1280
// span, which leaves 760 x 1200.
TEST(RectTransform, SizeAndLocalPositionFollowAnchorsAndPivot) {
  // Parent: 800 x 1280 canvas root, centred pivot.
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20, 3}, {100, 50}, {100, 50}, {10, 20, 3}},
      {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0, 0}, {-40, -80}, {760, 1200}, {0, 0, 0}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5, 0}, {100, 100}, {100, 100}, {-395, 635, 0}},
      {"right edge strip", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0, 0}, {14, 0}, {14, 1280}, {400, 0, 0}},
  };
  for (const RectCase& c : cases) {
    testsupport::EngineFixture f;
    eng::Object& root = f.engine->create("root");
    root.setAnchors({0, 0}, {1, 1});
    root.setSizeDelta({0, 0});
    eng::Object& o = f.engine->create("o");
    o.setParent(&root, false);
    o.setAnchors(c.anchorMin, c.anchorMax);
    o.setPivot(c.pivot);
    o.setSizeDelta(c.sizeDelta);
    o.setAnchoredPosition(c.anchored);
    EXPECT_EQ(o.size(), c.wantSize) << c.what;
    EXPECT_EQ(o.localPosition(), c.wantLocal) << c.what;
    // From here the conversions run backwards: given the results, the setters must bring back the
    // inputs. A size of 760 across an 800 wide anchor span has to give a sizeDelta of -40 again.
    o.setLocalPosition(c.wantLocal);
    EXPECT_EQ(o.anchoredPosition(), c.anchored) << c.what << ": local -> anchored round trip";
    o.setSize(c.wantSize);
    EXPECT_EQ(o.sizeDelta(), c.sizeDelta) << c.what << ": setSize keeps the anchors";
  }
}

TEST(RectTransform, ReparentKeepsScreenPositionAndScale) {
  testsupport::EngineFixture f;
  eng::Object& a = f.engine->create("a");
  a.setAnchoredPosition({100, -200, 0});
  eng::Object& b = f.engine->create("b");
  b.setAnchoredPosition({-50, 300, 0});
  b.setScale({2, 2, 1});
  eng::Object& row = f.engine->create("row");
  row.setParent(&a, false);
  row.setAnchoredPosition({0, 400, 0});
  Vec3 before = row.worldPosition();
  row.setParent(&b, true);
  EXPECT_EQ(row.worldPosition(), before);
  // The row stood at a + (0, 400) = (100, 200). Seen from b that is (150, -100), and b's scale of
  // 2 halves it to (75, -50); the row's own scale drops to 0.5 so that it looks as large as
  // before.
  EXPECT_EQ(row.anchoredPosition(), (Vec3{75, -50, 0}));
  EXPECT_EQ(row.scale(), (Vec3{0.5f, 0.5f, 1}));
  EXPECT_EQ(row.worldScale(), (Vec3{1, 1, 1}));
  row.setParent(nullptr, true);
  EXPECT_EQ(row.worldPosition(), before);
}

TEST(Find, FirstMatchInHierarchyOrderAndDestroyedUntilFrameEnd) {
  testsupport::EngineFixture f;
  f.page(R"({"page": "p", "objects": [
      {"name": "first", "children": [{"name": "dup", "children": [{"name": "deep"}]}]},
      {"name": "dup"}]})");
  f.engine->startOn("p");
  eng::Engine& e = *f.engine;
  // The "dup" nested in "first" wins over the later one at the top level, so the search goes down
  // into an object's children before it moves on to the next object.
  EXPECT_EQ(e.find("dup").parent(), e.tryFind("first"));
  // Created now: found at once, after the page's own objects.
  eng::Object& made = e.create("made");
  EXPECT_EQ(e.tryFind("made"), &made);
  // A re-parent changes which one comes first.
  e.find("first").children()[0]->setParent(&made, true);
  EXPECT_EQ(e.find("dup").parent(), nullptr);
  eng::Object& gone = e.find("deep");
  // destroy leaves the object in place until the end of the frame, so the reference and lookups by
  // name still work up to the next frame call.
  e.destroy(gone);
  EXPECT_EQ(e.tryFind("deep"), &gone);
  e.frame(1.0f / 60);
  EXPECT_EQ(e.tryFind("deep"), nullptr);
  EXPECT_THROW(e.find("deep"), eng::StepAbort);
}

TEST(Find, DestroyingAParentTakesItsSubtree) {
  testsupport::EngineFixture f;
  eng::Engine& e = *f.engine;
  eng::Object& p = e.create("p");
  for (int i = 0; i < 3; ++i) e.create("c" + std::to_string(i)).setParent(&p, false);
  // c1 is destroyed by itself and again as part of p's subtree; the frame must cope with both.
  e.destroy(e.find("c1"));
  e.destroy(p);
  e.destroy(p);  // twice is harmless
  e.frame(0.01f);
  for (const char* n : {"p", "c0", "c1", "c2"}) EXPECT_EQ(e.tryFind(n), nullptr) << n;
}

}  // namespace
