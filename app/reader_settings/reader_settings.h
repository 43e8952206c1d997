#pragma once
// The reader's settings: the one small file (settings.json beside the
// preferences file, or the web's "josue.settings" storage value) that keeps
// every choice a reader makes in the app and expects to find again: the
// translation, and whatever a feature adds. The bookmark clears the
// preferences store at every save, so these cannot live there.
//
//   {"translation": "TB", ...}
//
// A feature adds a setting by declaring one SettingKey (its name in the
// file, its default, the rule a stored value must meet) and reading and
// writing it here. A missing key is its default. A stored value its rule
// refuses counts as the default, and the diagnostics say so once. Keys this
// build does not know are kept as they are, so an older build never drops a
// newer one's settings. The file is read and written as every small file is
// (engine/platform/small_file.h): a damaged file is kept aside and every
// setting starts at its default.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/stored_document.h"

namespace app {

using SettingJson = eng::Json;

template <class T>
struct SettingKey {
  const char* name;  // the member of the file
  T fallback;        // when nothing usable is stored
  // The stored value if this build can use it, else nullopt.
  std::optional<T> (*accept)(const SettingJson& stored);
};

class ReaderSettings {
 public:
  static constexpr const char* kFileName = "settings.json";
  // The file beside `prefsFile`.
  static std::string besidePrefs(const std::string& prefsFile);

  // Reads the settings now; what went wrong waits for reportTo().
  explicit ReaderSettings(std::unique_ptr<eng::PrefsStorage> storage);
  explicit ReaderSettings(const std::string& file);

  template <class T>
  T get(const SettingKey<T>& key) const {
    const SettingJson* stored = find(key.name);
    if (stored == nullptr) return key.fallback;
    if (std::optional<T> v = key.accept(*stored)) return *std::move(v);
    refused(key.name, *stored, SettingJson(key.fallback));
    return key.fallback;
  }
  // Keeps the value (it holds for the run whatever happens) and writes the
  // file once; returns why it could not be written.
  template <class T>
  std::optional<std::string> set(const SettingKey<T>& key, const T& value) {
    values_[key.name] = value;
    return write();
  }
  bool has(const char* name) const { return find(name) != nullptr; }

  // Where the diagnostics go (the engine's channel); what went wrong before
  // is sent at once.
  void reportTo(std::function<void(const std::string&)> report);
  std::string name() const { return doc_.name(); }

 private:
  const SettingJson* find(const char* name) const;
  void refused(const char* name, const SettingJson& stored, const SettingJson& fallback) const;
  void report(const std::string& line) const;
  std::optional<std::string> write();

  eng::StoredDocument doc_;
  SettingJson values_ = SettingJson::object();
  std::function<void(const std::string&)> report_;
  mutable std::vector<std::string> waiting_;   // diagnostics before reportTo()
  mutable std::set<std::string> refusedKeys_;  // each refusal is told once
};

// Rules for SettingKey::accept.
std::optional<std::string> acceptText(const SettingJson& stored);
std::optional<bool> acceptBool(const SettingJson& stored);

}  // namespace app
