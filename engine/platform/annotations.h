#pragma once
// The reader's annotations (highlights, notes, verse bookmarks) and the
// chapters lately opened, kept by a store the host provides, as it provides
// the preferences. An annotation belongs to a verse (book, chapter, verse),
// never to a translation.
//
// The app keeps what it shows in memory and hands the store one change per
// user action; apply() returns at once and the store writes the change
// where it keeps them (off the frame thread, or asynchronously), all of it
// or none. What became of the writes comes back through the report sink,
// which a store may call from any thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace eng {

enum class AnnotationKind : uint8_t { Highlight, Note, Bookmark };
inline constexpr AnnotationKind kAnnotationKinds[] = {AnnotationKind::Highlight, AnnotationKind::Note,
                                                      AnnotationKind::Bookmark};
// "highlight", "note", "bookmark": the names stores and files use.
std::string_view kindName(AnnotationKind kind);
std::optional<AnnotationKind> kindFromName(std::string_view name);

struct VerseRef {
  std::string book;     // the book's code, "JOS"
  int32_t chapter = 0;  // 1-based
  int32_t verse = 0;    // 1-based
  // Book order: by book, chapter, verse (spelt out: not every standard
  // library the app is built with compares strings with <=>).
  friend bool operator==(const VerseRef&, const VerseRef&) = default;
  friend bool operator<(const VerseRef& a, const VerseRef& b) {
    return std::tie(a.book, a.chapter, a.verse) < std::tie(b.book, b.chapter, b.verse);
  }
};

struct AnnotationKey {
  VerseRef verse;
  AnnotationKind kind = AnnotationKind::Highlight;
  friend bool operator==(const AnnotationKey&, const AnnotationKey&) = default;
  friend bool operator<(const AnnotationKey& a, const AnnotationKey& b) {
    return std::tie(a.verse, a.kind) < std::tie(b.verse, b.kind);
  }
};

struct Annotation {
  AnnotationKey key;
  std::string colour;   // a highlight's colour name; "" for the other kinds
  std::string text;     // a note's text, a bookmark's label (UTF-8)
  int64_t created = 0;  // milliseconds since 1970 (UTC)
  int64_t changed = 0;
  bool operator==(const Annotation&) const = default;
};

// A chapter opened: the newest entry per chapter is kept.
struct HistoryEntry {
  std::string book;
  int32_t chapter = 0;  // 1-based
  std::string translation;
  int64_t opened = 0;  // milliseconds since 1970 (UTC)
  // The place it was left at: the row at the top of the text plus how far
  // into it (12.25: row 12, a quarter scrolled past); 0 is the top.
  float position = 0;
  bool operator==(const HistoryEntry&) const = default;
};
inline constexpr size_t kHistoryLimit = 50;

// One user action, applied whole or not at all.
struct AnnotationChange {
  std::vector<Annotation> put;        // added, or replacing the one with the same key
  std::vector<AnnotationKey> remove;  // gone (absent ones are no fault)
  std::vector<HistoryEntry> visits;   // replacing the chapter's entry; the oldest beyond the limit go
  bool empty() const { return put.empty() && remove.empty() && visits.empty(); }
};

struct StoredAnnotations {
  std::vector<Annotation> annotations;  // in key order
  std::vector<HistoryEntry> history;    // newest first
};

// What a store tells the app about its writes and its file.
struct StoreReport {
  enum class Kind : uint8_t {
    NotSaved,    // a change could not be written; it is kept and tried again
    SavedAgain,  // the changes held back are written now
    Damaged,     // the stored file was damaged, kept aside, and a new one started
    Problem,     // anything else worth the diagnostics (a refused path, say)
  };
  Kind kind;
  std::string detail;  // for the diagnostics
};
using StoreReportSink = std::function<void(const StoreReport&)>;

class AnnotationStore {
 public:
  virtual ~AnnotationStore() = default;
  virtual std::string name() const = 0;  // for messages
  // Where reports go; set before anything else is called.
  virtual void setReportSink(StoreReportSink sink) = 0;
  // What is stored now (the changes queued before it included).
  virtual StoredAnnotations load() = 0;
  // Starts reading what is stored on the store's own thread, for the next
  // load() to take (with the changes queued since) instead of reading then.
  // A store that reads at once does nothing.
  virtual void prefetch() {}
  // Queues one change; returns at once.
  virtual void apply(AnnotationChange change) = 0;
  // Returns once every change queued so far has been tried (tests, the end
  // of a run).
  virtual void settle() = 0;
};

// Applies a change to a copy held in memory: the rules every store keeps.
void applyChange(StoredAnnotations& to, const AnnotationChange& change);

// A store that keeps nothing beyond the run (a host without storage, tests).
class MemoryAnnotationStore : public AnnotationStore {
 public:
  std::string name() const override { return "memory"; }
  void setReportSink(StoreReportSink) override {}
  StoredAnnotations load() override { return held_; }
  void apply(AnnotationChange change) override { applyChange(held_, change); }
  void settle() override {}

 private:
  StoredAnnotations held_;
};

}  // namespace eng
