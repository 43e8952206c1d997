/*
 * Finds free vertical stretches from the world rects of objects, and centres a block in one by
 * shifting its anchored position.
 */
#include "app/comfort/tall_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::comfort {

namespace {
void lowestEdge(const eng::Object& o, const eng::Object* skip, float& lowest) {
  for (const eng::Object* c : o.children()) {
    // Skipping an object skips everything under it too, since the recursion never enters it.
    if (c == skip || !c->activeSelf()) continue;
    lowest = std::min(lowest, c->worldRect().y0);
    lowestEdge(*c, skip, lowest);
  }
}
}  // namespace

Band bandBetween(const eng::Object& above, const eng::Object& below) {
  return {above.worldRect().y0, below.worldRect().y1};
}

Band bandUnder(const eng::Object& group, const eng::Object* skip, float floor) {
  float lowest = std::numeric_limits<float>::max();
  lowestEdge(group, skip, lowest);
  return {lowest, floor};
}

void middleAt(eng::Object& o, float y) {
  const eng::WorldRect r = o.worldRect();
  const float by = y - (r.y0 + r.y1) / 2;
  if (std::fabs(by) < 0.01f) return;  // where it is already (a redraw only when it moves)
  // `by` is in world units but the anchored position is in the parent's: under a parent scale of
  // 2, a move of 10 becomes 5.
  const float scale = o.parent() ? o.parent()->worldScale().y : 1;
  const eng::Vec3 a = o.anchoredPosition();
  o.setAnchoredPosition({a.x, a.y + (scale != 0 ? by / scale : 0), a.z});
}

}  // namespace app::comfort
