#include "engine/render/damage.h"

#include <algorithm>

namespace eng::render {

void mergeRects(std::vector<IRect>& rects, int64_t slack, size_t most) {
  std::erase_if(rects, [](const IRect& r) { return r.empty(); });
  if (rects.size() > most) {
    IRect box;
    for (const IRect& r : rects) box = unite(box, r);
    rects.assign(1, box);
    return;
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const IRect a = rects[i], b = rects[j];
        const IRect box = unite(a, b);
        const int64_t both = areaOf(a) + areaOf(b) - areaOf(a.intersect(b));
        if (!a.intersect(b).empty() || areaOf(box) <= both + slack) {
          rects[i] = box;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
  }
}

}  // namespace eng::render
