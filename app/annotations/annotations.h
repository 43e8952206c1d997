#pragma once
// The reader's annotations as the app shows them: every highlight, note and
// verse bookmark, and the chapters lately opened, held in memory and kept
// by the host's store. Each user action is one change handed to the store
// (which writes it off the frame thread); what is shown never waits for it.
// A write that fails is told once as kNotSaved through the notices (the
// change stays on screen, and the store writes it when it can); a damaged
// store file, kept aside by the store, is told as kDamaged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/annotations.h"

namespace app {

class Annotations {
 public:
  static constexpr const char* kNotSaved = "Anotação não salva";
  static constexpr const char* kDamaged = "Anotações danificadas: guardadas à parte, recomeçando";
  static constexpr const char* kBook = "JOS";  // the book the reader shows

  using Clock = std::function<int64_t()>;  // milliseconds since 1970
  // Reports from the store's thread are run on the frame thread through
  // `post`; `tell` shows a notice, `diagnose` writes a diagnostics line.
  Annotations(eng::AnnotationStore& store, Clock clock);
  void connect(std::function<void(std::function<void()>)> post, std::function<void(const std::string&)> tell,
               std::function<void(const std::string&)> diagnose);
  // Reads what the store holds now (another tab changed it, say).
  void load();
  // At start: the store is read on its own thread once `post` has run its
  // task (the first frame is out by then), and whatever first asks for what
  // is held waits for the read only if it has not come in yet. Changes made
  // before it are the store's, and come back with it.
  void loadLater(const std::function<void(std::function<void()>)>& post);

  const std::vector<eng::Annotation>& all() const { return held().annotations; }    // in key order
  const std::vector<eng::HistoryEntry>& history() const { return held().history; }  // newest first
  const eng::Annotation* find(const eng::AnnotationKey& key) const;
  // Bumped by every change of the annotations: what draws them redraws
  // when it moved. A visit (the history) bumps historyVersion() only.
  uint64_t version() const {
    held();
    return version_;
  }
  uint64_t historyVersion() const {
    held();
    return historyVersion_;
  }

  // One user action each. An empty colour, note or absent label removes.
  void highlight(const std::vector<eng::VerseRef>& verses, const std::string& colour);
  void setNote(const eng::VerseRef& verse, const std::string& text);
  void setBookmark(const eng::VerseRef& verse, const std::string& label);
  void removeBookmark(const eng::VerseRef& verse);
  // Removes one annotation and returns it, so that it can be put back.
  std::optional<eng::Annotation> remove(const eng::AnnotationKey& key);
  // Puts back exactly what remove() returned.
  void restore(const eng::Annotation& a);
  // An imported list merged in one action: what is not held is added, what
  // the list changed later than the one held replaces it (exchange::merge).
  // Returns how many were added and how many replaced.
  std::pair<size_t, size_t> merge(const std::vector<eng::Annotation>& list);
  // A chapter opened, or the place in it moved: replaces its entry.
  void visit(const eng::HistoryEntry& entry);
  // The time changes are stamped with.
  int64_t now() const { return clock_(); }

  eng::AnnotationStore& store() { return store_; }

 private:
  void commit(eng::AnnotationChange change);
  void report(const eng::StoreReport& r);
  // What is held, read from the store first if it has not been yet.
  const eng::StoredAnnotations& held() const;

  eng::AnnotationStore& store_;
  Clock clock_;
  // Read at the first need (held()): the accessors are const to their callers.
  mutable eng::StoredAnnotations held_;
  mutable bool loaded_ = true;
  mutable uint64_t version_ = 1;
  mutable uint64_t historyVersion_ = 1;
  std::function<void(std::function<void()>)> post_;
  std::function<void(const std::string&)> tell_;
  std::function<void(const std::string&)> diagnose_;
};

// The wall clock, in milliseconds since 1970.
int64_t nowMillis();

}  // namespace app
