// Merging a frame's damaged rectangles: what is left is disjoint, covers
// every pixel given, and is few; close rectangles become one, a band across
// a column does not become the box around both.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/render/damage.h"

namespace {

using eng::render::IRect;

// Rectangles are half-open, so {5, 5, 5, 9} adds no pixel; being a set, it counts a pixel shared
// by overlapping rectangles once.
std::set<std::pair<int, int>> pixelsOf(const std::vector<IRect>& rects) {
  std::set<std::pair<int, int>> px;
  for (const IRect& r : rects)
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) px.insert({x, y});
  return px;
}

TEST(DamageRects, MergedRectanglesAreDisjointCoverAllAndStaySmall) {
  struct Case {
    const char* what;
    std::vector<IRect> given;
    size_t count;  // rectangles left
    int64_t area;  // their area
  };
  // The expected area may exceed the given one: {0, 0, 10, 10} and {12, 0, 20, 10} hold 180
  // pixels, but their box also takes the two columns between, 200. The band and column share 20 x
  // 20 pixels, counted once: 8000 + 20 * 380.
  const Case cases[] = {
      {"empty ones dropped", {{5, 5, 5, 9}, {0, 0, 0, 0}}, 0, 0},
      {"close ones become their box", {{0, 0, 10, 10}, {12, 0, 20, 10}}, 1, 200},
      {"far ones stay apart", {{0, 0, 10, 10}, {200, 200, 210, 210}}, 2, 200},
      {"a band across a column", {{0, 100, 400, 120}, {380, 0, 400, 400}}, 3, 400 * 20 + 20 * 380},
      {"one inside another", {{0, 0, 300, 300}, {10, 10, 20, 20}}, 1, 300 * 300},
      {"a cross of three", {{0, 200, 400, 210}, {100, 0, 110, 400}, {300, 0, 310, 400}}, 5, 400 * 10 + 2 * 390 * 10},
  };
  for (const Case& c : cases) {
    // Merging works in place, so a copy keeps the given rectangles for the coverage check below.
    std::vector<IRect> rects = c.given;
    eng::render::mergeRects(rects);
    EXPECT_EQ(rects.size(), c.count) << c.what;
    EXPECT_EQ(eng::render::areaOf(rects), c.area) << c.what;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_TRUE(rects[i].intersect(rects[j]).empty()) << c.what << ": " << i << " and " << j << " overlap";
    // Coverage is checked one way only, since a merged box may add pixels; the exact area above
    // bounds how many.
    const auto given = pixelsOf(c.given), left = pixelsOf(rects);
    for (const auto& p : given) EXPECT_TRUE(left.count(p)) << c.what << ": pixel " << p.first << "," << p.second;
  }
}

TEST(DamageRects, PastTheLimitTheirBoundingBox) {
  std::vector<IRect> rects;
  // Gaps of 190 pixels, as between the far ones above, so the number of rectangles forces the
  // merge, not closeness.
  for (int i = 0; i < 60; ++i) rects.push_back({i * 200, 0, i * 200 + 10, 10});
  eng::render::mergeRects(rects);
  // Stops here on a wrong count, so rects[0] is never read from an empty list.
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (IRect{0, 0, 59 * 200 + 10, 10}));
}

}  // namespace
