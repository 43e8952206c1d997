#pragma once
// The annotation database's schema, by version, and the steps that bring an
// older database up to the current one. The version lives in
// PRAGMA user_version; each step runs in the transaction that sets it.
//
// Version 1: annotation (book, chapter, verse, kind, colour, text, created,
//            changed), one row per verse and kind.
// Version 2: history (book, chapter, translation, opened, position), one row
//            per chapter, and its index by time.
#include <string>

struct sqlite3;

namespace store {

inline constexpr int kSchemaVersion = 2;

// The statements that make version `version` from version - 1.
const char* migrationTo(int version);

// "" unless db is of a newer version than this app knows (then what to say).
std::string refuseNewer(sqlite3* db);

// Brings db up to kSchemaVersion. Returns "" or what failed; a database of
// a newer version than this one knows is left as it is and refused.
std::string migrate(sqlite3* db);

}  // namespace store
