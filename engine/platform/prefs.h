#pragma once
// The persistent key-value preferences store: integers and floats by key,
// 0 when absent. One real file; flush() replaces it atomically and durably.
#include <map>
#include <string>
#include <variant>

namespace eng {

class Preferences {
 public:
  // Opens the store at path (nothing is created until flush()). A damaged or
  // unreadable file yields an empty store and a diagnostic (see lastError());
  // the damaged file is moved aside to "<path>.damaged-<n>" so it is not lost.
  explicit Preferences(std::string path);

  int getInt(const std::string& key) const;     // 0 when absent or not an int
  float getFloat(const std::string& key) const; // 0 when absent or not a float
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  bool has(const std::string& key) const;
  void deleteAll();
  // Writes a temporary file beside the store, fsyncs it, renames it over the
  // store and fsyncs the directory. Returns false (and sets lastError()) on
  // failure; the previous file is then left untouched.
  bool flush();

  const std::string& path() const { return path_; }
  // Empty when the last open/flush went well.
  const std::string& lastError() const { return error_; }

  // Default location: $XDG_DATA_HOME/josue/prefs.json, else
  // $HOME/.local/share/josue/prefs.json.
  static std::string defaultPath();

 private:
  std::string path_;
  std::string error_;
  std::map<std::string, std::variant<int, float>> values_;
};

}  // namespace eng
