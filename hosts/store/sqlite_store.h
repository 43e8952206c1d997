#pragma once
// The annotations kept in SQLite: one database file, "annotations.db" beside
// the preferences file, in WAL mode, one transaction per change. Changes are
// written by a worker thread of the store's own, so the frame thread only
// queues them; a change that cannot be written (a full disk, a read-only
// folder) stays queued, is reported once as not saved, and is written when
// writing works again (tried every retry interval and at each new change).
//
// Nothing is created until the first change is written. Opening (on the
// worker, at the first need):
//   - a symlink, a directory, a FIFO or anything but a regular file at the
//     path is refused and left alone: nothing is kept, every change is
//     reported as not saved;
//   - a file that is not a database, or fails SQLite's quick check, is
//     damaged: it is renamed "<path>.damaged-<n>" (first free n, its WAL
//     beside it as "<path>.damaged-<n>-wal"), a new database is started and
//     a Damaged report says where the old one went;
//   - an older schema is brought up to date (hosts/store/schema.h); a newer
//     one is refused and left alone.
// Every statement is prepared once with bound parameters; no text of the
// reader's ever becomes part of SQL.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/annotations.h"

namespace store {

struct SqliteStoreOptions {
  // The SQLite VFS to open the file through (tests name one that fails on
  // demand); null: the default.
  const char* vfs = nullptr;
  std::chrono::milliseconds retry{1000};  // between tries of a held-back change
};

class SqliteAnnotationStore : public eng::AnnotationStore {
 public:
  static constexpr const char* kFileName = "annotations.db";
  // "annotations.db" in the preferences file's folder.
  static std::string besidePrefs(const std::string& prefsPath);

  explicit SqliteAnnotationStore(std::string path, SqliteStoreOptions options = {});
  // Tries what is still queued once more, then stops the worker.
  ~SqliteAnnotationStore() override;
  SqliteAnnotationStore(const SqliteAnnotationStore&) = delete;
  SqliteAnnotationStore& operator=(const SqliteAnnotationStore&) = delete;

  std::string name() const override { return path_; }
  void setReportSink(eng::StoreReportSink sink) override;
  eng::StoredAnnotations load() override;
  void prefetch() override;
  void apply(eng::AnnotationChange change) override;
  void settle() override;

  const std::string& path() const { return path_; }

 private:
  // Worker side: nothing below is touched by another thread.
  void run();
  bool ensureOpen(std::string& error, std::vector<eng::StoreReport>& reports);
  bool openFile(std::string& error);
  void close();
  bool write(const eng::AnnotationChange& change, std::string& error);
  bool read(eng::StoredAnnotations& out, std::string& error);
  std::string moveAside();

  std::string path_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  struct Statements {
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* visit = nullptr;
    sqlite3_stmt* trim = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
  } st_;
  bool refused_ = false;  // the path holds something that is not ours to open

  // Shared with the frame thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable passed_;
  std::deque<eng::AnnotationChange> queue_;
  bool arrived_ = false;  // a change came since the worker last looked
  bool failing_ = false;  // the head of the queue could not be written
  bool stop_ = false;
  uint64_t wantedPass_ = 0;  // settle() and load() ask for a pass
  uint64_t donePass_ = 0;
  bool loadWanted_ = false;
  std::optional<eng::StoredAnnotations> loaded_;
  // A read started by prefetch() and not taken yet, and the changes queued
  // since it started (laid over it again when it is taken: each change sets
  // what it names, so one already in the read changes nothing twice).
  bool prefetching_ = false;
  std::vector<eng::AnnotationChange> sincePrefetch_;
  eng::StoreReportSink sink_;
  std::thread worker_;  // last: started once everything above exists
};

}  // namespace store
