#pragma once
// Rectangles of a frame that changed: merging them so that a redraw or an
// upload walks few of them, and their area.
#include <cstdint>
#include <vector>

#include "engine/render/raster.h"

namespace eng::render {

inline int64_t areaOf(const IRect& r) { return r.empty() ? 0 : static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0); }

// The bounding box of both (an empty one adds nothing).
inline IRect unite(const IRect& a, const IRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return IRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Replaces two rectangles by their bounding box while the box adds at most
// `slack` pixels to what they cover; two that overlap otherwise (a band
// across a column) keep one whole and the other's pixels outside it; drops
// empty ones. The rectangles left are disjoint and cover what was given.
// Past `most` rectangles, their one bounding box.
void mergeRects(std::vector<IRect>& rects, int64_t slack = 64 * 64, size_t most = 48);

inline int64_t areaOf(const std::vector<IRect>& rects) {
  int64_t a = 0;
  for (const IRect& r : rects) a += areaOf(r);
  return a;
}

}  // namespace eng::render
