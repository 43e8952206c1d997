/*
 * Brings a database forward one version at a time: the number stored in the file says which steps
 * are still to run, and each step commits its tables together with its new number. An interrupted
 * upgrade therefore resumes at the first step not committed. refuseNewer() only reads, so a caller
 * can ask it before changing anything in the file.
 */
#include "hosts/store/schema.h"

#include <sqlite3.h>

namespace store {

// migrate() joins the result into a string, so every version up to kSchemaVersion needs a case
// here; null would break it. Databases past a step never run it again, so a change of schema needs
// a new case.
const char* migrationTo(int version) {
  switch (version) {
    case 1:
      return "CREATE TABLE annotation ("
             " book TEXT NOT NULL,"
             " chapter INTEGER NOT NULL CHECK (chapter >= 1),"
             " verse INTEGER NOT NULL CHECK (verse >= 1),"
             " kind TEXT NOT NULL CHECK (kind IN ('highlight', 'note', 'bookmark')),"
             " colour TEXT NOT NULL DEFAULT '',"
             " text TEXT NOT NULL DEFAULT '',"
             " created INTEGER NOT NULL,"
             " changed INTEGER NOT NULL,"
             " PRIMARY KEY (book, chapter, verse, kind)"
             ") WITHOUT ROWID;";
    case 2:
      return "CREATE TABLE history ("
             " book TEXT NOT NULL,"
             " chapter INTEGER NOT NULL CHECK (chapter >= 1),"
             " translation TEXT NOT NULL,"
             " opened INTEGER NOT NULL,"
             " position REAL NOT NULL,"
             " PRIMARY KEY (book, chapter)"
             ") WITHOUT ROWID;"
             "CREATE INDEX history_opened ON history (opened);";
    default: return nullptr;
  }
}

namespace {

std::string lastError(sqlite3* db) { return sqlite3_errmsg(db); }

int userVersion(sqlite3* db, std::string& error) {
  sqlite3_stmt* st = nullptr;
  int version = -1;
  // A database just created reads as 0, which makes migrate() start from step 1.
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int(st, 0);
  else
    error = lastError(db);
  sqlite3_finalize(st);
  return version;
}

}  // namespace

std::string refuseNewer(sqlite3* db) {
  std::string error;
  const int version = userVersion(db, error);
  if (version > kSchemaVersion)
    return "the database is of version " + std::to_string(version) + ", newer than this app's " +
           std::to_string(kSchemaVersion) + "; left as it is";
  return error;
}

std::string migrate(sqlite3* db) {
  std::string error;
  const int from = userVersion(db, error);
  if (from < 0) return error;
  if (from > kSchemaVersion)
    return "the database is of version " + std::to_string(from) + ", newer than this app's " +
           std::to_string(kSchemaVersion);
  // From 0 this runs steps 1 and 2, from 1 only step 2, and from 2 nothing.
  for (int v = from + 1; v <= kSchemaVersion; ++v) {
    // The version number is ours, never outside text: it may be part of the
    // statement (a pragma takes no bound parameter).
    const std::string step =
        std::string("BEGIN IMMEDIATE;") + migrationTo(v) + "PRAGMA user_version = " + std::to_string(v) + ";COMMIT;";
    char* message = nullptr;
    if (sqlite3_exec(db, step.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = "cannot bring the schema to version " + std::to_string(v) + ": " + (message ? message : lastError(db));
      sqlite3_free(message);
      // sqlite3_exec stops at the first statement that fails, which can leave the transaction
      // open. If BEGIN itself failed there is nothing to roll back, and the result is ignored.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return error;
    }
  }
  return "";
}

}  // namespace store
