#pragma once
// The persistent key-value preferences store: integers and floats by key,
// 0 when absent. One real file; flush() replaces it atomically and durably.
//
// File format (UTF-8 JSON, written with mode 0600), FORMAT being the tag the
// owner of the store gives it:
//   {"format":FORMAT,"version":1,
//    "values":{"capitulo":{"int":3},"versiculo":{"float":0.25}}}
// Each value is an object with exactly one member, "int" (a JSON integer in
// the signed 32-bit range) or "float" (a JSON number; NaN and the infinities
// are written as the strings "nan", "inf" and "-inf"). Floats are written so
// that reading them back gives the same bits: the shortest decimal form when
// it survives the trip through double, else the exact double value.
//
// Typing: each key holds one kind, like a phone's preferences. getInt() of a
// float key is 0 and getFloat() of an int key is 0; setting a key with the
// other kind replaces it.
//
// Opening (the file is read as engine/platform/small_file.h reads any small
// file):
//   - no file: an empty store, no error;
//   - a damaged file (not JSON, text after the JSON value, a NUL byte,
//     numbers out of range, wrong shape or types, empty, over 1 MiB): an
//     empty store, lastError() names the path and what is wrong where, and
//     the file is renamed to "<path>.damaged-<n>" (first free n from 1) so it
//     is kept. The whole file is rejected, never half of it;
//   - an unreadable file (permissions, a directory, a FIFO or device, which
//     is never waited on): an empty store and an
//     error; the file is left where it is. A later flush() replaces it: the
//     user asked to save, and the old content could not be used anyway.
// If a damaged file cannot be moved aside, flush() tries again and fails
// rather than overwrite it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/platform/file_calls.h"

namespace eng {

class SmallFile;
class StoredDocument;

// Where the store's text lives when it is not the file (the web host keeps it
// in one browser storage value). Same rules as the file: nothing stored is an
// empty store, a damaged text is kept aside and the store starts empty.
class PrefsStorage {
 public:
  virtual ~PrefsStorage() = default;
  virtual std::string name() const = 0;  // for messages
  // The stored text, nullopt when nothing is stored; error set when it could
  // not be read.
  virtual std::optional<std::string> read(std::string& error) = 0;
  // Moves a damaged text out of the way; returns where it went, "" on failure.
  virtual std::string keepAside() = 0;
  virtual bool write(const std::string& text, std::string& error) = 0;
};

class Preferences {
 public:
  // Opens the store at path (nothing is created until flush()). A file whose
  // "format" member is not `format` is damaged. A damaged or unreadable file
  // yields an empty store and a diagnostic (see lastError()); the damaged
  // file is moved aside to "<path>.damaged-<n>" so it is not lost.
  Preferences(std::string path, std::string format);
  // The same store kept in other storage; path() is then its name.
  Preferences(std::unique_ptr<PrefsStorage> storage, std::string format);
  ~Preferences();

  int getInt(const std::string& key) const;      // 0 when absent or not an int
  float getFloat(const std::string& key) const;  // 0 when absent or not a float
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  bool has(const std::string& key) const;
  void deleteAll();
  // Replaces the file whole and durably (see small_file.h), or the text in
  // other storage. Returns false (and sets lastError()) on failure; the
  // previous file is then left untouched.
  bool flush();
  // The calls flush() makes on a file; tests pass one that fails. Not owned.
  void useFileCalls(FileCalls& calls);

  const std::string& path() const { return path_; }
  // Empty when the last open/flush went well.
  const std::string& lastError() const { return error_; }

 private:
  void load();
  // The store as text, nullopt (and error_) if it cannot be written.
  std::optional<std::string> encode(const std::string& failPrefix);

  std::unique_ptr<StoredDocument> doc_;
  SmallFile* file_ = nullptr;  // the file in doc_, when it is one
  std::string path_;           // doc_'s name, for messages
  std::string format_;
  std::string error_;
  std::map<std::string, std::variant<int, float>> values_;
};

}  // namespace eng
