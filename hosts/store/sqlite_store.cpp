/*
 * Keeps annotations and reading history in SQLite from a worker thread, so that apply() only
 * queues a change and returns. The worker alone touches the database: run() drains the queue in
 * order, loads when asked, reports problems and then marks its pass as done. settle() and load()
 * wait on those numbered passes, and prefetch() starts a load that a later load() collects. The
 * mutex guards the queue, flags and counters, and is released during file work. The file is opened
 * on first need and, if damaged, moved aside and replaced.
 */
#include "hosts/store/sqlite_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/platform/private_files.h"
#include "engine/text/utf8.h"
#include "hosts/store/schema.h"

namespace store {

namespace {

using eng::files::errnoText;
using eng::files::parentDir;

bool makeDirs(const std::string& dir, std::string& error) {
  std::string failed;
  int err = 0;
  if (eng::files::makePrivateDirs(dir, failed, err)) return true;
  error = "cannot create directory " + failed + ": " + errnoText(err);
  return false;
}

// Extended codes keep the primary one in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xFF is 11,
// SQLITE_CORRUPT.
bool isDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_TRANSIENT makes SQLite copy the text, which callers need because some of them pass a
// temporary string.
void bindText(sqlite3_stmt* st, int index, const std::string& s) {
  sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* st, int index) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
  if (p == nullptr) return "";
  // A file edited outside the app may hold anything: only valid UTF-8 goes on.
  return eng::text::utf8::valid(std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st, index))));
}

// Runs a prepared statement to its end; false on an error.
bool runToEnd(sqlite3_stmt* st) {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(st);
  // Leaves the statement ready for its next use, with no values from this one; rc already holds
  // the outcome.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE;
}

}  // namespace

// "/a/b/prefs" gives "/a/b/" plus kFileName; a path without a slash gives the bare name, in the
// current directory.
std::string SqliteAnnotationStore::besidePrefs(const std::string& prefsPath) {
  const auto slash = prefsPath.find_last_of('/');
  if (slash == std::string::npos) return kFileName;
  return prefsPath.substr(0, slash + 1) + kFileName;
}

// The worker enters run() as soon as worker_ is built, so every member it uses must be declared
// before worker_ in the class.
SqliteAnnotationStore::SqliteAnnotationStore(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(options), worker_([this] { run(); }) {}

SqliteAnnotationStore::~SqliteAnnotationStore() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  // Only after the join: until then the worker may be using the connection.
  close();
}

void SqliteAnnotationStore::setReportSink(eng::StoreReportSink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

void SqliteAnnotationStore::apply(eng::AnnotationChange change) {
  if (change.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied before the move below. The load under way may miss this change, so load() applies it
    // again on top.
    if (prefetching_) sincePrefetch_.push_back(change);
    queue_.push_back(std::move(change));
    arrived_ = true;
  }
  wake_.notify_one();
}

// Waits for a pass that begins after this call, so what was queued before it has been tried. It
// also returns when writing failed; the changes then stay in the queue.
void SqliteAnnotationStore::settle() {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t want = ++wantedPass_;
  wake_.notify_one();
  passed_.wait(lock, [&] { return donePass_ >= want; });
}

void SqliteAnnotationStore::prefetch() {
  std::lock_guard<std::mutex> lock(mutex_);
  // One prefetch at a time: until load() collects the result, further calls do nothing.
  if (prefetching_) return;
  prefetching_ = true;
  sincePrefetch_.clear();
  loadWanted_ = true;
  loaded_.reset();
  ++wantedPass_;
  wake_.notify_one();
}

eng::StoredAnnotations SqliteAnnotationStore::load() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!prefetching_) {
    loadWanted_ = true;
    loaded_.reset();
    const uint64_t want = ++wantedPass_;
    wake_.notify_one();
    passed_.wait(lock, [&] { return donePass_ >= want && loaded_; });
  } else {
    passed_.wait(lock, [&] { return loaded_.has_value(); });
  }
  eng::StoredAnnotations out = std::move(*loaded_);
  loaded_.reset();
  // A change made since prefetch() may already be in what was loaded, so applying one twice must
  // give the same result as once.
  for (const eng::AnnotationChange& c : sincePrefetch_) eng::applyChange(out, c);
  sincePrefetch_.clear();
  prefetching_ = false;
  return out;
}

void SqliteAnnotationStore::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // While failing, a filled queue alone is no reason to wake, or the loop would spin on the same
    // error. The retry interval, a new change, a requested pass or the stop brings the next
    // attempt.
    const auto ready = [&] { return stop_ || arrived_ || wantedPass_ > donePass_ || (!failing_ && !queue_.empty()); };
    if (failing_)
      wake_.wait_for(lock, options_.retry, ready);
    else
      wake_.wait(lock, ready);
    arrived_ = false;
    // Taken before the work: a request that comes while the lock is released gets a higher number
    // and so a pass of its own.
    const uint64_t pass = wantedPass_;
    const bool wantLoad = loadWanted_;
    std::vector<eng::StoreReport> reports;

    // In order, each change in its own transaction; the first that fails
    // holds the rest back so that they are never written out of order.
    while (!queue_.empty()) {
      eng::AnnotationChange change = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      std::string error;
      const bool written = ensureOpen(error, reports) && write(change, error);
      lock.lock();
      if (!written) {
        // Back to the front, ahead of what apply() added meanwhile, so the order holds. Only the
        // first failure in a row is reported, and the first success after it reports SavedAgain.
        queue_.push_front(std::move(change));
        if (!failing_) reports.push_back({eng::StoreReport::Kind::NotSaved, path_ + ": " + error});
        failing_ = true;
        break;
      }
      if (failing_)
        reports.push_back({eng::StoreReport::Kind::SavedAgain, path_ + ": the held-back changes are saved"});
      failing_ = false;
    }

    if (wantLoad) {
      // Copied under the lock, since apply() may add to the queue while the file is being read.
      const std::deque<eng::AnnotationChange> pending = queue_;
      lock.unlock();
      eng::StoredAnnotations stored;
      std::string error;
      // Reading makes no file: a run that changes nothing leaves nothing.
      struct stat st {};
      // Only a path that surely does not exist counts as absent; for other errors ensureOpen() is
      // tried, so that the reason gets reported.
      const bool there = db_ != nullptr || ::lstat(path_.c_str(), &st) == 0 || errno != ENOENT;
      if (there && ensureOpen(error, reports) && !read(stored, error)) stored = {};
      if (!error.empty()) reports.push_back({eng::StoreReport::Kind::Problem, path_ + ": " + error});
      // What is not written yet is still the reader's.
      for (const eng::AnnotationChange& c : pending) eng::applyChange(stored, c);
      lock.lock();
      loaded_ = std::move(stored);
      loadWanted_ = false;
    }

    if (!reports.empty() && sink_) {
      // The sink runs on this thread with the lock released. It must not call settle() or load(),
      // which would wait for a pass that only this thread can finish.
      const eng::StoreReportSink sink = sink_;
      lock.unlock();
      for (const eng::StoreReport& r : reports) sink(r);
      lock.lock();
    }
    // Set after the reports are delivered, so when settle() returns the sink has already heard of
    // this pass.
    donePass_ = std::max(donePass_, pass);
    passed_.notify_all();
    if (stop_) {
      if (!queue_.empty() && sink_)
        sink_({eng::StoreReport::Kind::Problem,
               path_ + ": " + std::to_string(queue_.size()) + " changes could not be saved before the end"});
      return;
    }
  }
}

// Opens the file if it is not open yet, so after a failure the next write or load tries again. The
// exception is refused_, which stays set for the life of the store.
bool SqliteAnnotationStore::ensureOpen(std::string& error, std::vector<eng::StoreReport>& reports) {
  if (db_ != nullptr) return true;
  if (refused_) {
    error = "not a regular file; annotations are not kept";
    return false;
  }
  if (openFile(error)) return true;
  if (refused_) {
    reports.push_back({eng::StoreReport::Kind::Problem, path_ + ": " + error});
    return false;
  }
  // The "damaged:" prefix set by fail() in openFile() is what chooses between moving the file
  // aside and leaving it alone; the two texts must stay the same.
  if (!error.empty() && error.rfind("damaged:", 0) != 0) return false;
  // Damaged: kept aside, and a new database in its place.
  const std::string aside = moveAside();
  if (aside.empty()) {
    error = "the damaged database could not be moved aside (" + error + ")";
    return false;
  }
  reports.push_back({eng::StoreReport::Kind::Damaged, path_ + ": " + error + "; kept as " + aside});
  error.clear();
  return openFile(error);
}

// Leaves either an open, checked and migrated database with all statements prepared, or db_ null
// and the reason in error. The order matters: the check and the version come before the first
// write, and the tables must exist before statements on them can be prepared.
bool SqliteAnnotationStore::openFile(std::string& error) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0) {
    // lstat does not follow links, so a symbolic link is refused here too, even one that leads to
    // a regular file.
    if (!S_ISREG(st.st_mode)) {
      refused_ = true;
      error = "not a regular file; annotations are not kept";
      return false;
    }
  } else if (errno != ENOENT) {
    error = "cannot read " + path_ + ": " + errnoText(errno);
    return false;
  } else {
    if (!makeDirs(parentDir(path_), error)) return false;
    // Made here, private to the user; SQLite gives its WAL the same mode.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // EEXIST means that someone else made the file since the lstat; it is then opened like any
    // existing one.
    if (fd < 0 && errno != EEXIST) {
      error = "cannot create " + path_ + ": " + errnoText(errno);
      return false;
    }
    if (fd >= 0) ::close(fd);
  }
  // No SQLITE_OPEN_CREATE, as the file was made above with its own mode; SQLite takes an empty
  // file as a new database. NOMUTEX holds only while a single thread uses the connection.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, options_.vfs);
  const auto fail = [&](int code, const std::string& what) {
    // The message is built before close(), because it belongs to the connection. A failed open can
    // still leave a handle, which close() releases.
    error = (isDamage(code) ? "damaged: " : "") + what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    close();
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open the database");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot check the database");
  rc = sqlite3_step(check);
  // Copied out now, since finalizing the statement frees the column's text. A sound database gives
  // the single row "ok"; otherwise the first problem found becomes the verdict.
  const std::string verdict = rc == SQLITE_ROW ? columnText(check, 0) : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail(rc, "cannot check the database");
  // Passed on as SQLITE_CORRUPT so that isDamage() holds and ensureOpen() moves the file aside.
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "the database fails its check (" + verdict + ")");
  // Checked before anything is written: a newer app's file is left as it is.
  if (const std::string newer = refuseNewer(db_); !newer.empty()) {
    // Set without the "damaged:" prefix, so ensureOpen() does not move the file aside.
    error = newer;
    close();
    return false;
  }
  // In WAL mode, FULL syncs the log at each commit, so a change reported as written also survives
  // a loss of power.
  rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot set up the database");
  if (const std::string problem = migrate(db_); !problem.empty()) {
    error = problem;
    close();
    return false;
  }
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&st_.put,
       "INSERT OR REPLACE INTO annotation (book, chapter, verse, kind, colour, text, created, changed)"
       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
      {&st_.remove, "DELETE FROM annotation WHERE book = ?1 AND chapter = ?2 AND verse = ?3 AND kind = ?4"},
      {&st_.visit,
       "INSERT OR REPLACE INTO history (book, chapter, translation, opened, position) VALUES (?1, ?2, ?3, ?4, ?5)"},
      {&st_.trim,
       "DELETE FROM history WHERE (book, chapter) NOT IN (SELECT book, chapter FROM history"
       " ORDER BY opened DESC LIMIT ?1)"},
      {&st_.begin, "BEGIN IMMEDIATE"},
      {&st_.commit, "COMMIT"},
      {&st_.rollback, "ROLLBACK"},
  };
  for (const auto& [slot, sql] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare a statement");
  }
  return true;
}

// Statements go before their connection. The pointers are reset and finalizing null does nothing,
// so it may be called again or after a half-finished open.
void SqliteAnnotationStore::close() {
  for (sqlite3_stmt** s : {&st_.put, &st_.remove, &st_.visit, &st_.trim, &st_.begin, &st_.commit, &st_.rollback}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteAnnotationStore::write(const eng::AnnotationChange& change, std::string& error) {
  const auto failed = [&](const char* what) {
    // Read before the rollback, which would replace the message. Autocommit is on when BEGIN
    // failed or SQLite has already rolled back by itself, and a ROLLBACK would then be an error.
    error = std::string(what) + ": " + sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) runToEnd(st_.rollback);
    return false;
  };
  // BEGIN IMMEDIATE takes the write lock at once, so another writer is met here and not halfway
  // through the change.
  if (!runToEnd(st_.begin)) return failed("cannot begin");
  // Removals come first: a key that is in both remove and put ends up stored.
  for (const eng::AnnotationKey& k : change.remove) {
    bindText(st_.remove, 1, k.verse.book);
    sqlite3_bind_int(st_.remove, 2, k.verse.chapter);
    sqlite3_bind_int(st_.remove, 3, k.verse.verse);
    bindText(st_.remove, 4, std::string(eng::kindName(k.kind)));
    if (!runToEnd(st_.remove)) return failed("cannot remove an annotation");
  }
  for (const eng::Annotation& a : change.put) {
    bindText(st_.put, 1, a.key.verse.book);
    sqlite3_bind_int(st_.put, 2, a.key.verse.chapter);
    sqlite3_bind_int(st_.put, 3, a.key.verse.verse);
    bindText(st_.put, 4, std::string(eng::kindName(a.key.kind)));
    bindText(st_.put, 5, eng::text::utf8::valid(a.colour));
    bindText(st_.put, 6, eng::text::utf8::valid(a.text));
    sqlite3_bind_int64(st_.put, 7, a.created);
    sqlite3_bind_int64(st_.put, 8, a.changed);
    if (!runToEnd(st_.put)) return failed("cannot write an annotation");
  }
  for (const eng::HistoryEntry& h : change.visits) {
    bindText(st_.visit, 1, h.book);
    sqlite3_bind_int(st_.visit, 2, h.chapter);
    bindText(st_.visit, 3, h.translation);
    sqlite3_bind_int64(st_.visit, 4, h.opened);
    sqlite3_bind_double(st_.visit, 5, static_cast<double>(h.position));
    if (!runToEnd(st_.visit)) return failed("cannot write the history");
  }
  // Only visits can make the history grow. The newest by time of opening stay: with a limit of 3,
  // rows opened at 10, 20, 30 and 40 lose the one at 10.
  if (!change.visits.empty()) {
    sqlite3_bind_int64(st_.trim, 1, static_cast<int64_t>(eng::kHistoryLimit));
    if (!runToEnd(st_.trim)) return failed("cannot trim the history");
  }
  if (!runToEnd(st_.commit)) return failed("cannot commit");
  return true;
}

// May leave out partly filled when it fails; run() then replaces it with an empty result.
bool SqliteAnnotationStore::read(eng::StoredAnnotations& out, std::string& error) {
  sqlite3_stmt* st = nullptr;
  const char* annotations = "SELECT book, chapter, verse, kind, colour, text, created, changed FROM annotation";
  if (sqlite3_prepare_v2(db_, annotations, -1, &st, nullptr) != SQLITE_OK) {
    error = std::string("cannot read the annotations: ") + sqlite3_errmsg(db_);
    return false;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::optional<eng::AnnotationKind> kind = eng::kindFromName(columnText(st, 3));
    // A row whose kind has no match is skipped, and the rest still load.
    if (!kind) continue;
    eng::Annotation a;
    a.key.verse = {columnText(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2)};
    a.key.kind = *kind;
    a.colour = columnText(st, 4);
    a.text = columnText(st, 5);
    a.created = sqlite3_column_int64(st, 6);
    a.changed = sqlite3_column_int64(st, 7);
    out.annotations.push_back(std::move(a));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    error = std::string("cannot read the annotations: ") + sqlite3_errmsg(db_);
    return false;
  }
  // The query sets no order; the result follows the < of the keys, whatever order SQLite returned.
  std::sort(out.annotations.begin(), out.annotations.end(),
            [](const eng::Annotation& a, const eng::Annotation& b) { return a.key < b.key; });
  const char* history =
      "SELECT book, chapter, translation, opened, position FROM history ORDER BY opened DESC LIMIT ?1";
  if (sqlite3_prepare_v2(db_, history, -1, &st, nullptr) != SQLITE_OK) {
    error = std::string("cannot read the history: ") + sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_bind_int64(st, 1, static_cast<int64_t>(eng::kHistoryLimit));
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    out.history.push_back({columnText(st, 0), sqlite3_column_int(st, 1), columnText(st, 2), sqlite3_column_int64(st, 3),
                           static_cast<float>(sqlite3_column_double(st, 4))});
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    error = std::string("cannot read the history: ") + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// Called once openFile() has closed the connection. A WAL left at the old path would be taken for
// the new database's own, while the -shm file is only an index that SQLite rebuilds. Either may be
// absent, so those results are ignored.
std::string SqliteAnnotationStore::moveAside() {
  const std::string kept = eng::files::keepAside(path_);
  if (kept.empty()) return "";
  // Its WAL goes with it, under the name SQLite looks for beside the copy.
  ::rename((path_ + "-wal").c_str(), (kept + "-wal").c_str());
  ::unlink((path_ + "-shm").c_str());
  return kept;
}

}  // namespace store
