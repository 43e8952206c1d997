// The annotations kept in SQLite: what is written comes back after a
// restart, older databases are brought up to date, and what cannot be
// opened or written is refused, kept aside or held back, never lost.
#include "hosts/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "hosts/store/schema.h"
#include "tests/support/failing_vfs.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;
using eng::Annotation;
using eng::AnnotationChange;
using eng::AnnotationKind;
using eng::StoreReport;
using store::SqliteAnnotationStore;

// The last two fields get different values, t and t + 5, so a store that swapped them or kept only
// one would fail the equality checks.
Annotation make(int chapter, int verse, AnnotationKind kind, std::string colour, std::string text, int64_t t) {
  return Annotation{{{"JOS", chapter, verse}, kind}, std::move(colour), std::move(text), t, t + 5};
}

// Reports as they come, from the store's thread.
struct Reports {
  // Guards got: the sink appends on the store's thread while the test thread counts and prints.
  std::mutex m;
  std::vector<StoreReport> got;
  // The sink holds a pointer to this object, so the Reports must outlive the store using it. The
  // tests declare it outside the block that holds the store.
  eng::StoreReportSink sink() {
    return [this](const StoreReport& r) {
      std::lock_guard<std::mutex> lock(m);
      got.push_back(r);
    };
  }
  int count(StoreReport::Kind k) {
    std::lock_guard<std::mutex> lock(m);
    int n = 0;
    for (const StoreReport& r : got) n += r.kind == k;
    return n;
  }
  // Joins the details one per line, both to search for a phrase and to show in a failure message.
  std::string all() {
    std::lock_guard<std::mutex> lock(m);
    std::string s;
    for (const StoreReport& r : got) s += r.detail + "\n";
    return s;
  }
};

// Reads in binary so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SqliteStore, EveryKindAndTheHistoryComeBackAfterARestart) {
  testsupport::ScopedTempDir dir;
  // Nothing here creates "sub", so the store has to make the missing directory itself.
  const std::string path = (dir.path() / "sub" / "annotations.db").string();
  eng::StoredAnnotations expected;
  {
    SqliteAnnotationStore s(path);
    // One change per action, as the app makes them.
    const AnnotationChange changes[] = {
        {{make(3, 2, AnnotationKind::Highlight, "amarelo", "", 1000),
          make(3, 3, AnnotationKind::Highlight, "amarelo", "", 1000)},
         {},
         {}},
        {{make(3, 2, AnnotationKind::Note, "", "uma nota\ncom duas linhas", 2000)}, {}, {}},
        {{make(24, 15, AnnotationKind::Bookmark, "", "Casa", 3000)}, {}, {}},
        {{make(3, 3, AnnotationKind::Highlight, "verde", "", 4000)}, {}, {}},  // replaces
        {{}, {{{"JOS", 3, 2}, AnnotationKind::Highlight}}, {}},                // removes
        {{}, {}, {{"JOS", 3, "BLIVRE", 5000, 0.25F}}},
        {{}, {}, {{"JOS", 7, "TB", 6000, 1.0F}}},
    };
    // The expected state comes from the engine's own applyChange on the same changes, so the test
    // holds the database to the in-memory rules.
    for (const AnnotationChange& c : changes) {
      s.apply(c);
      eng::applyChange(expected, c);
    }
    s.settle();
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "private to the user";
  SqliteAnnotationStore again(path);
  const eng::StoredAnnotations back = again.load();
  EXPECT_EQ(back.annotations, expected.annotations);
  EXPECT_EQ(back.history, expected.history);
  // Five puts leave three rows: the second highlight on 3:3 takes the place of the first, and the
  // one on 3:2 is removed. What remains is the note on 3:2, the highlight on 3:3 and the bookmark
  // on 24:15, in verse order, hence index 1 below.
  ASSERT_EQ(back.annotations.size(), 3u);
  EXPECT_EQ(back.annotations[1].colour, "verde") << "the highlight replaced";
  ASSERT_EQ(back.history.size(), 2u);
  EXPECT_EQ(back.history[0].chapter, 7) << "newest first";
}

// A read begun on the store's thread and taken later holds what was stored
// and every change made meanwhile, those written during the read included,
// in their order; a later load reads afresh.
TEST(SqliteStore, AReadBegunEarlyHoldsTheChangesMadeBeforeItIsTaken) {
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  {
    SqliteAnnotationStore s(path);
    // The chapter and verse pairs repeat after 120 steps, as 24 and 30 first meet there: v = 121
    // lands on chapter 2, verse 2 just as v = 1 did. So 200 writes leave 120 notes, 80 of them
    // replaced once.
    for (int v = 1; v <= 200; ++v) s.apply({{make(1 + v % 24, v % 30 + 1, AnnotationKind::Note, "", "n", v)}, {}, {}});
    s.apply({{}, {}, {{"JOS", 2, "BLIVRE", 100, 0}}});
    s.settle();
  }
  SqliteAnnotationStore s(path);
  // Loaded before the prefetch, as the baseline on which the changes below are replayed.
  eng::StoredAnnotations expected = s.load();
  s.prefetch();
  const AnnotationChange meanwhile[] = {
      {{make(3, 3, AnnotationKind::Highlight, "azul", "", 900)}, {}, {}},
      {{make(3, 3, AnnotationKind::Highlight, "rosa", "", 901)}, {}, {}},  // the later one stands
      {{}, {expected.annotations.front().key}, {}},
      {{}, {}, {{"JOS", 2, "TB", 200, 3.5F}}},
      {{}, {}, {{"JOS", 2, "BLIVRE", 300, 1.0F}}},
  };
  // These race with the read on the store's thread: a change may reach the file before, during or
  // after it. The result must be the same in each case.
  for (const AnnotationChange& c : meanwhile) {
    s.apply(c);
    eng::applyChange(expected, c);
  }
  const eng::StoredAnnotations taken = s.load();
  EXPECT_EQ(taken.annotations, expected.annotations);
  EXPECT_EQ(taken.history, expected.history);
  // Once the changes are settled, the second load must agree with the first, which shows that the
  // merged answer and the file hold the same state.
  s.settle();
  const eng::StoredAnnotations afresh = s.load();
  EXPECT_EQ(afresh.annotations, expected.annotations);
  EXPECT_EQ(afresh.history, expected.history);
}

TEST(SqliteStore, TheHistoryKeepsTheNewestEntryOfTheLastFiftyChapters) {
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  {
    SqliteAnnotationStore s(path);
    // Steps 60 to 69 open chapters 1 to 10 a second time, so their entries from 1000 to 1009 give
    // way to 1060 to 1069. That leaves 60 chapters with times 1010 to 1069, and the newest fifty
    // start at 1020. The last step, i = 69, opens chapter 1 + 69 % 60 = 10.
    for (int i = 0; i < 70; ++i) s.apply({{}, {}, {{"JOS", 1 + i % 60, "BLIVRE", 1000 + i, 1.0F}}});
    s.settle();
  }
  const eng::StoredAnnotations back = SqliteAnnotationStore(path).load();
  ASSERT_EQ(back.history.size(), eng::kHistoryLimit);
  EXPECT_EQ(back.history.front().opened, 1069);
  EXPECT_EQ(back.history.front().chapter, 10);
  EXPECT_EQ(back.history.back().opened, 1020);
}

// What the reader typed or a file brought is data, never SQL, and only
// valid UTF-8 is written.
TEST(SqliteStore, HostileAndInvalidTextIsStoredAsDataAndAsValidUtf8) {
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  // Pasted into a statement, the quote and bracket would end the value and the rest would run as
  // SQL.
  const std::string hostile = "x'); DROP TABLE annotation; --";
  {
    SqliteAnnotationStore s(path);
    // The second text has three bad bytes: 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a
    // two-byte character that the end cuts short. The third is built with its length, 10, because
    // a plain literal would stop at the NUL after three characters.
    s.apply(
        {{make(1, 1, AnnotationKind::Note, "", hostile, 1), make(1, 2, AnnotationKind::Note, "", "a\xff\xfe b\xc3", 2),
          make(1, 3, AnnotationKind::Bookmark, "", std::string("nul\0inside", 10), 3)},
         {},
         {}});
    s.settle();
  }
  const eng::StoredAnnotations back = SqliteAnnotationStore(path).load();
  ASSERT_EQ(back.annotations.size(), 3u);
  EXPECT_EQ(back.annotations[0].text, hostile);
  // Each bad byte becomes one U+FFFD, written EF BF BD, and the good characters around them stay.
  EXPECT_EQ(back.annotations[1].text, "a\xEF\xBF\xBD\xEF\xBF\xBD b\xEF\xBF\xBD");
  EXPECT_EQ(back.annotations[2].text, std::string("nul\0inside", 10)) << "bound with its length";
}

// A database made by the schema's first version: its rows are kept and the
// history it lacked is there after the upgrade.
TEST(SqliteStore, AVersionOneDatabaseIsBroughtUpToDateWithItsRows) {
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  {
    sqlite3* db = nullptr;
    // Opened with SQLite directly, so that the old schema comes from the fixture and not from the
    // store.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string fixture = bytesOf(fs::path(JOSUE_TEST_DATA_DIR) / "annotations-v1.sql");
    // A missing fixture reads as an empty string, and running empty SQL succeeds. Without this
    // check the failure would only show later, as missing rows.
    ASSERT_FALSE(fixture.empty());
    ASSERT_EQ(sqlite3_exec(db, fixture.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  {
    SqliteAnnotationStore s(path);
    const eng::StoredAnnotations back = s.load();
    ASSERT_EQ(back.annotations.size(), 3u);
    EXPECT_EQ(back.annotations[0],
              (Annotation{{{"JOS", 1, 8}, AnnotationKind::Highlight}, "amarelo", "", 1700000000000, 1700000000000}));
    EXPECT_EQ(back.annotations[1].text, "Nota de teste, com acentos: ação");
    EXPECT_EQ(back.annotations[2].text, "Casa");
    EXPECT_TRUE(back.history.empty());
    // An empty history alone would not prove that its table exists; writing an entry and reading
    // it back at the end does.
    s.apply({{}, {}, {{"JOS", 2, "BLIVRE", 9, 1.0F}}});
    s.settle();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // user_version is an integer SQLite keeps in the database header. It is read over a separate
  // connection after the store has closed, so it is what the upgrade left in the file.
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), store::kSchemaVersion);
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(SqliteAnnotationStore(path).load().history.size(), 1u);
}

TEST(SqliteStore, ANewerSchemaIsRefusedAndLeftAlone) {
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The version number is what marks the file as newer; the table gives it content that must
    // survive.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE future (x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string before = bytesOf(path);
  Reports reports;
  {
    SqliteAnnotationStore s(path);
    s.setReportSink(reports.sink());
    EXPECT_TRUE(s.load().annotations.empty());
    s.apply({{make(1, 1, AnnotationKind::Highlight, "azul", "", 1)}, {}, {}});
    s.settle();
  }
  // The refused opening and the change applied after it make one report between them, not one
  // each.
  EXPECT_EQ(reports.count(StoreReport::Kind::NotSaved), 1) << reports.all();
  EXPECT_NE(reports.all().find("newer"), std::string::npos) << reports.all();
  // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
  EXPECT_TRUE(bytesOf(path) == before) << "the file is left as it was";
}

// Not a regular file at the database's path: refused as the preferences
// file is, and left as it was; changes are reported as not saved.
TEST(SqliteStore, ASymlinkADirectoryOrAFifoAtThePathIsRefusedAndLeftAlone) {
  enum class What { Symlink, Directory, Fifo };
  for (const What what : {What::Symlink, What::Directory, What::Fifo}) {
    testsupport::ScopedTempDir dir;
    const fs::path path = dir.path() / "annotations.db";
    // The target is never created here. Opening the link with permission to create would make it
    // appear, which the check on target below would catch.
    const fs::path target = dir.path() / "elsewhere.db";
    if (what == What::Symlink) fs::create_symlink(target, path);
    if (what == What::Directory) fs::create_directory(path);
    // Opening a FIFO to read normally blocks until a writer comes, so a store that opened first
    // and checked later could hang here.
    if (what == What::Fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    Reports reports;
    {
      SqliteAnnotationStore s(path.string());
      s.setReportSink(reports.sink());
      EXPECT_TRUE(s.load().annotations.empty());
      s.apply({{make(1, 1, AnnotationKind::Highlight, "azul", "", 1)}, {}, {}});
      s.settle();
    }
    EXPECT_EQ(reports.count(StoreReport::Kind::NotSaved), 1) << reports.all();
    EXPECT_NE(reports.all().find("not a regular file"), std::string::npos) << reports.all();
    EXPECT_FALSE(fs::exists(target)) << "a link is never followed";
    // symlink_status looks at the link itself. A plain status would follow it to the absent target
    // and find nothing.
    const fs::file_status st = fs::symlink_status(path);
    EXPECT_TRUE(fs::is_symlink(st) || fs::is_directory(st) || fs::is_fifo(st)) << "left as it was";
  }
}

// A damaged file is kept aside, byte for byte, and a new database started.
TEST(SqliteStore, ADamagedDatabaseIsKeptAsideAndANewOneStarted) {
  struct Case {
    const char* what;
    // Leaves a damaged file at the given path, which does not exist before the call.
    void (*spoil)(const fs::path&);
  };
  const Case cases[] = {
      {"not a database",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "these are not the pages of a database"; }},
      {"a page overwritten",
       [](const fs::path& p) {
         {
           // 199 notes of 300 characters, each on its own verse, come to about 60 KB, so the file
           // reaches well past the bytes spoiled below.
           SqliteAnnotationStore s(p.string());
           for (int v = 1; v < 200; ++v)
             s.apply({{make(1, v, AnnotationKind::Note, "", std::string(300, 'n'), v)}, {}, {}});
           s.settle();
         }
         // The store closed cleanly: everything is in the file now. Spoil a
         // page in the middle of the table.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // Bytes 12288 to 16383, the fourth page where pages are 4096 bytes. The stream is opened
         // for both reading and writing because output alone would truncate the file.
         f.seekp(4096 * 3);
         f << std::string(4096, '\x5a');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedTempDir dir;
    const fs::path path = dir.path() / "annotations.db";
    c.spoil(path);
    // Taken before the store opens the path, to compare with the copy set aside.
    const std::string damaged = bytesOf(path);
    Reports reports;
    {
      SqliteAnnotationStore s(path.string());
      s.setReportSink(reports.sink());
      EXPECT_TRUE(s.load().annotations.empty());
      s.apply({{make(2, 2, AnnotationKind::Highlight, "rosa", "", 1)}, {}, {}});
      s.settle();
    }
    EXPECT_EQ(reports.count(StoreReport::Kind::Damaged), 1) << reports.all();
    EXPECT_EQ(reports.count(StoreReport::Kind::NotSaved), 0) << reports.all();
    EXPECT_TRUE(bytesOf(dir.path() / "annotations.db.damaged-1") == damaged) << "kept byte for byte";
    // Only the highlight applied after the damage was found is there: the new database starts
    // empty and takes no rows from the old file.
    EXPECT_EQ(SqliteAnnotationStore(path.string()).load().annotations.size(), 1u) << "the new one works";
  }
}

// A full disk: the change is held back and reported once, then written
// when writing works again, in order.
TEST(SqliteStore, AChangeThatCannotBeWrittenIsHeldBackAndWrittenLater) {
  // Must come before the store opens, since SQLite looks the VFS up by name at that moment.
  testsupport::registerFailingVfs();
  testsupport::ScopedTempDir dir;
  const std::string path = (dir.path() / "annotations.db").string();
  Reports reports;
  {
    store::SqliteStoreOptions o;
    o.vfs = testsupport::kFailingVfs;
    // A short retry interval, so that the recovery below comes within the test's patience.
    o.retry = std::chrono::milliseconds(20);
    SqliteAnnotationStore s(path, o);
    s.setReportSink(reports.sink());
    s.apply({{make(1, 1, AnnotationKind::Highlight, "azul", "", 1)}, {}, {}});
    // Settled while writes still work, so the database and its first row exist before the disk
    // "fills".
    s.settle();
    testsupport::failWrites(true);
    // The order of these three shows in the result: if the removal were written before the put it
    // undoes, the highlight on 1:2 would survive and three rows would come back instead of two.
    s.apply({{make(1, 2, AnnotationKind::Highlight, "azul", "", 2)}, {}, {}});
    s.apply({{}, {{{"JOS", 1, 2}, AnnotationKind::Highlight}}, {}});
    s.apply({{make(1, 3, AnnotationKind::Note, "", "depois", 3)}, {}, {}});
    s.settle();
    EXPECT_EQ(reports.count(StoreReport::Kind::NotSaved), 1) << "reported once: " << reports.all();
    // The row on disk for 1:1 and the note on 1:3 still held back; the put and removal of 1:2
    // cancel out.
    EXPECT_EQ(s.load().annotations.size(), 2u) << "what is held back is still the reader's";
    testsupport::failWrites(false);
    // The store retries by itself on its own thread, so the test polls for the report, for at
    // least 2.5 seconds (500 waits of 5 ms) before giving up.
    for (int i = 0; i < 500 && reports.count(StoreReport::Kind::SavedAgain) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(reports.count(StoreReport::Kind::SavedAgain), 1) << reports.all();
  }
  // Read through the default VFS by a new store, so the rows come from the file and not from
  // anything held in memory.
  const eng::StoredAnnotations back = SqliteAnnotationStore(path).load();
  ASSERT_EQ(back.annotations.size(), 2u);
  EXPECT_EQ(back.annotations[0].key.verse.verse, 1);
  EXPECT_EQ(back.annotations[1].text, "depois");
}

}  // namespace
