/*
 * Keeps the settings as one JSON object in memory, loaded at construction and written out whole at
 * each set(). A lookup goes through find() and then the key's accept rule, with refused() telling
 * the diagnostics of a value the rule turns down. Lines raised before reportTo() wait in waiting_
 * and are sent in order once it is called.
 */
#include "app/reader_settings/reader_settings.h"

#include "engine/platform/paths.h"
#include "engine/platform/small_file.h"

namespace app {

namespace {

// A value as a reader of the diagnostics knows it: text without its quotes.
std::string shown(const SettingJson& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

std::string ReaderSettings::besidePrefs(const std::string& prefsFile) {
  return eng::paths::join(eng::paths::parent(prefsFile), kFileName);
}

ReaderSettings::ReaderSettings(const std::string& file) : ReaderSettings(std::make_unique<eng::SmallFile>(file)) {}

ReaderSettings::ReaderSettings(std::unique_ptr<eng::PrefsStorage> storage) : doc_(std::move(storage)) {
  const eng::StoredDocument::Loaded loaded = doc_.load([](const SettingJson& doc) -> std::string {
    return doc.is_object() ? "" : "the top level is not a JSON object";
  });
  // With no document loaded, values_ stays the empty object it was initialised with, so each
  // lookup gives its default.
  if (loaded.doc) values_ = *loaded.doc;
  const std::string problem = loaded.message(doc_.name(), "settings");
  if (!problem.empty()) waiting_.push_back(problem + "; every setting at its default");
}

// Needs a callable function when lines are waiting: calling an empty std::function throws.
void ReaderSettings::reportTo(std::function<void(const std::string&)> report) {
  report_ = std::move(report);
  for (const std::string& line : waiting_) report_(line);
  waiting_.clear();
}

void ReaderSettings::report(const std::string& line) const {
  if (report_)
    report_(line);
  else
    waiting_.push_back(line);
}

const SettingJson* ReaderSettings::find(const char* name) const { return values_.find(name); }

void ReaderSettings::refused(const char* name, const SettingJson& stored, const SettingJson& fallback) const {
  // The name alone is remembered, so a second bad value under the same name is not reported
  // either. The set is mutable because get() is const.
  if (!refusedKeys_.insert(name).second) return;
  report(doc_.name() + ": setting \"" + name + "\" cannot be " + stored.dump() + "; using " + shown(fallback));
}

std::optional<std::string> ReaderSettings::write() {
  std::string text;
  try {
    // Serialised in full before save() is called, so a value that cannot be dumped never reaches
    // the file.
    text = values_.dump() + "\n";
  } catch (const SettingJson::type_error& e) {  // text that is not valid UTF-8
    return doc_.name() + ": cannot be written: " + e.what();
  }
  if (const std::string why = doc_.save(text); !why.empty()) return doc_.name() + ": cannot be written: " + why;
  return std::nullopt;
}

std::optional<std::string> acceptText(const SettingJson& stored) {
  if (!stored.is_string()) return std::nullopt;
  return stored.get<std::string>();
}

// No conversion is tried: a stored 1 or "true" is refused and the key's default is used.
std::optional<bool> acceptBool(const SettingJson& stored) {
  if (!stored.is_boolean()) return std::nullopt;
  return stored.get<bool>();
}

}  // namespace app
