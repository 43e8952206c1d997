#pragma once
// The renderer's caches (icon masks, text layouts, glyph outlines) keep
// what recent draws used. A draw of only the damage uses few entries while
// the rest are still on screen, so an entry goes only once kKeepDraws draws
// in a row have not used it: one rule, one prune loop, for every cache.
#include <cstdint>
#include <iterator>

namespace eng::render {

inline constexpr uint32_t kKeepDraws = 120;

// An entry's last use, in draws of its cache.
struct CacheUse {
  uint32_t at = 0;
};

// Drops the entries of a map (values holding a CacheUse `use`) unused for
// more than kKeepDraws draws, `now` being the current draw.
template <class Map>
void pruneStale(Map& m, uint32_t now) {
  for (auto it = m.begin(); it != m.end();) it = now - it->second.use.at > kKeepDraws ? m.erase(it) : std::next(it);
}

}  // namespace eng::render
