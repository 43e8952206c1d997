#pragma once
// The app's own small settings file, beside the preferences file: it keeps
// the translation the reader chose. The bookmark clears the preferences
// store at every save, so the choice cannot live there.
//
//   {"translation": "TB"}
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/prefs.h"

namespace app {

class ChoiceFile {
 public:
  static constexpr const char* kFileName = "settings.json";

  // The file beside `prefsFile`.
  static std::filesystem::path besidePrefs(const std::filesystem::path& prefsFile);

  explicit ChoiceFile(std::filesystem::path path) : path_(std::move(path)) {}
  // The same text kept in other storage (the web host's).
  explicit ChoiceFile(std::shared_ptr<eng::PrefsStorage> storage)
      : path_(storage->name()), storage_(std::move(storage)) {}
  const std::filesystem::path& path() const { return path_; }

  struct Stored {
    std::optional<std::string> translation;  // a known version, if one is stored
    std::string problem;                     // why the file was not used, if it exists
  };
  // A missing file is no problem; an unreadable or damaged one, or one that
  // names an unknown translation, gives no choice and says why. Other
  // storage keeps a damaged value aside.
  Stored read() const;

  // Replaces the file as a whole (a crash leaves the old or the new one);
  // on failure returns why.
  std::optional<std::string> write(const std::string& translation) const;

 private:
  Stored parse(const std::string& text) const;

  std::filesystem::path path_;
  std::shared_ptr<eng::PrefsStorage> storage_;  // null: the file at path_
};

}  // namespace app
