/*
 * Translates annotation kinds to and from their names and merges a change into the stored set. The
 * merge keeps annotations sorted by key with one per key, and history newest first with one entry
 * per chapter.
 */
#include "engine/platform/annotations.h"

#include <algorithm>

namespace eng {

std::string_view kindName(AnnotationKind kind) {
  switch (kind) {
    case AnnotationKind::Highlight: return "highlight";
    case AnnotationKind::Note: return "note";
    case AnnotationKind::Bookmark: return "bookmark";
  }
  return "highlight";
}

std::optional<AnnotationKind> kindFromName(std::string_view name) {
  for (AnnotationKind k : kAnnotationKinds)
    if (kindName(k) == name) return k;
  return std::nullopt;
}

// Removals run before puts, so a key named in both ends up stored.
void applyChange(StoredAnnotations& to, const AnnotationChange& change) {
  auto& list = to.annotations;
  // The binary search needs the list in key order; inserting at the place it returns keeps that
  // order.
  const auto find = [&list](const AnnotationKey& key) {
    return std::lower_bound(list.begin(), list.end(), key,
                            [](const Annotation& a, const AnnotationKey& k) { return a.key < k; });
  };
  for (const AnnotationKey& key : change.remove)
    if (auto it = find(key); it != list.end() && it->key == key) list.erase(it);
  for (const Annotation& a : change.put) {
    auto it = find(a.key);
    if (it != list.end() && it->key == a.key)
      *it = a;
    else
      list.insert(it, a);
  }
  auto& history = to.history;
  for (const HistoryEntry& v : change.visits) {
    // The translation is not compared: reopening a chapter in another one replaces its entry.
    std::erase_if(history, [&v](const HistoryEntry& h) { return h.book == v.book && h.chapter == v.chapter; });
    history.insert(history.begin(), v);
  }
  // Newest first; a tie keeps the order they came in.
  std::stable_sort(history.begin(), history.end(),
                   [](const HistoryEntry& a, const HistoryEntry& b) { return a.opened > b.opened; });
  if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);
}

}  // namespace eng
