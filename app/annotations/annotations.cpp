/*
 * Keeps an in-memory copy of the store's annotations and history in step with the store itself.
 * Reads go through held(), which fetches the copy at first need; every edit builds one change and
 * passes it to commit(), which updates the copy, bumps the version that moved and hands the change
 * on. highlight(), setNote() and setBookmark() first compare with what is held, so an action that
 * alters nothing writes nothing.
 */
#include "app/annotations/annotations.h"

#include <algorithm>
#include <chrono>

#include "app/annotations/exchange.h"
#include "app/annotations/kept_text.h"

namespace app {

int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Annotations::Annotations(eng::AnnotationStore& store, Clock clock) : store_(store), clock_(std::move(clock)) {}

void Annotations::connect(std::function<void(std::function<void()>)> post, std::function<void(const std::string&)> tell,
                          std::function<void(const std::string&)> diagnose) {
  // Set before the sink is installed, as a report may arrive on another thread at once; without
  // post_ a report is dropped.
  post_ = std::move(post);
  tell_ = std::move(tell);
  diagnose_ = std::move(diagnose);
  // The store may call from its own thread: its reports go through post.
  store_.setReportSink([this](const eng::StoreReport& r) {
    if (post_) post_([this, r] { report(r); });
  });
}

void Annotations::report(const eng::StoreReport& r) {
  if (diagnose_) diagnose_(r.detail);
  if (!tell_) return;
  if (r.kind == eng::StoreReport::Kind::NotSaved) tell_(kNotSaved);
  if (r.kind == eng::StoreReport::Kind::Damaged) tell_(kDamaged);
}

void Annotations::load() {
  held_ = store_.load();
  loaded_ = true;
  ++version_;
  ++historyVersion_;
}

void Annotations::loadLater(const std::function<void(std::function<void()>)>& post) {
  // Empties the copy, so pointers and references handed out earlier no longer hold. The next
  // access goes through held(), whose version bump makes the page list again.
  loaded_ = false;
  held_ = {};
  // Read already (something needed it sooner): nothing to begin.
  post([this] {
    if (!loaded_) store_.prefetch();
  });
}

const eng::StoredAnnotations& Annotations::held() const {
  if (!loaded_) {
    // The store's read holds every change handed to it meanwhile.
    held_ = store_.load();
    loaded_ = true;
    ++version_;
    ++historyVersion_;
  }
  return held_;
}

// Binary search, which relies on the list staying in key order. The pointer is into held_, so use
// it before the next change.
const eng::Annotation* Annotations::find(const eng::AnnotationKey& key) const {
  const auto& list = held().annotations;  // in key order
  const auto it = std::lower_bound(list.begin(), list.end(), key,
                                   [](const eng::Annotation& a, const eng::AnnotationKey& k) { return a.key < k; });
  return it != list.end() && it->key == key ? &*it : nullptr;
}

// visit() and restore() can get here before the first read; then the store alone takes the change.
// The copy is updated before the change is moved away.
void Annotations::commit(eng::AnnotationChange change) {
  if (change.empty()) return;
  // Not read yet: the store's read will have it.
  if (loaded_) eng::applyChange(held_, change);
  if (!change.put.empty() || !change.remove.empty()) ++version_;
  if (!change.visits.empty()) ++historyVersion_;
  store_.apply(std::move(change));
}

void Annotations::highlight(const std::vector<eng::VerseRef>& verses, const std::string& colour) {
  eng::AnnotationChange change;
  const int64_t now = clock_();
  // All verses go into one change. Skipping a verse that already has the colour keeps its time of
  // change, and recolouring keeps the created time.
  for (const eng::VerseRef& v : verses) {
    const eng::AnnotationKey key{v, eng::AnnotationKind::Highlight};
    const eng::Annotation* old = find(key);
    if (colour.empty()) {
      if (old) change.remove.push_back(key);
      continue;
    }
    if (old && old->colour == colour) continue;
    change.put.push_back({key, colour, "", old ? old->created : now, now});
  }
  commit(std::move(change));
}

void Annotations::setNote(const eng::VerseRef& verse, const std::string& text) {
  const eng::AnnotationKey key{verse, eng::AnnotationKind::Note};
  const eng::Annotation* old = find(key);
  const std::string clean = keptText(text, kNoteChars);
  eng::AnnotationChange change;
  if (clean.empty()) {
    if (old) change.remove.push_back(key);
  } else if (!old || old->text != clean) {
    const int64_t now = clock_();
    change.put.push_back({key, "", clean, old ? old->created : now, now});
  }
  commit(std::move(change));
}

void Annotations::setBookmark(const eng::VerseRef& verse, const std::string& label) {
  const eng::AnnotationKey key{verse, eng::AnnotationKind::Bookmark};
  const eng::Annotation* old = find(key);
  const std::string clean = keptText(label, kLabelChars);
  // An empty label is still a bookmark, unlike an empty note, which setNote() removes.
  if (old && old->text == clean) return;
  const int64_t now = clock_();
  commit({{{key, "", clean, old ? old->created : now, now}}, {}, {}});
}

void Annotations::removeBookmark(const eng::VerseRef& verse) { remove({verse, eng::AnnotationKind::Bookmark}); }

std::optional<eng::Annotation> Annotations::remove(const eng::AnnotationKey& key) {
  const eng::Annotation* old = find(key);
  if (!old) return std::nullopt;
  // Copied first: commit() erases the entry old points to.
  eng::Annotation gone = *old;
  commit({{}, {key}, {}});
  return gone;
}

void Annotations::restore(const eng::Annotation& a) { commit({{a}, {}, {}}); }

std::pair<size_t, size_t> Annotations::merge(const std::vector<eng::Annotation>& list) {
  exchange::Merge m = exchange::merge(held().annotations, list);
  commit({std::move(m.put), {}, {}});
  return {m.added, m.changed};
}

void Annotations::visit(const eng::HistoryEntry& entry) { commit({{}, {}, {entry}}); }

}  // namespace app
