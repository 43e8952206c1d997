#include "engine/render/damage.h"

#include <algorithm>

namespace eng::render {

namespace {

// The pixels of b outside a, as up to four rectangles.
void subtract(const IRect& b, const IRect& a, std::vector<IRect>& out) {
  const IRect i = b.intersect(a);
  if (i.empty()) {
    out.push_back(b);
    return;
  }
  if (b.y0 < i.y0) out.push_back(IRect{b.x0, b.y0, b.x1, i.y0});
  if (i.y1 < b.y1) out.push_back(IRect{b.x0, i.y1, b.x1, b.y1});
  if (b.x0 < i.x0) out.push_back(IRect{b.x0, i.y0, i.x0, i.y1});
  if (i.x1 < b.x1) out.push_back(IRect{i.x1, i.y0, b.x1, i.y1});
}

}  // namespace

void mergeRects(std::vector<IRect>& rects, int64_t slack, size_t most) {
  std::erase_if(rects, [](const IRect& r) { return r.empty(); });
  const auto boundAll = [&] {
    IRect box;
    for (const IRect& r : rects) box = unite(box, r);
    rects.assign(1, box);
  };
  if (rects.size() > most) return boundAll();
  // Close ones become their box: every merge leaves one fewer.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const IRect a = rects[i], b = rects[j];
        const int64_t covered = areaOf(a) + areaOf(b) - areaOf(a.intersect(b));
        if (areaOf(unite(a, b)) <= covered + slack) {
          rects[i] = unite(a, b);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
  }
  // Those left that overlap across (a band and a column, whose box would
  // be mostly neither): each keeps only what the ones before it do not cover.
  std::vector<IRect> disjoint, pieces, next;
  for (const IRect& r : rects) {
    pieces.assign(1, r);
    for (const IRect& q : disjoint) {
      next.clear();
      for (const IRect& p : pieces) subtract(p, q, next);
      pieces.swap(next);
    }
    disjoint.insert(disjoint.end(), pieces.begin(), pieces.end());
  }
  rects.swap(disjoint);
  if (rects.size() > most) boundAll();
}

}  // namespace eng::render
