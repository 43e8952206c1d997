#pragma once
// The preferences store opened as the app opens it (its format tag), for the
// store's own tests, which read and write the files' bytes.
#include <memory>
#include <string>
#include <utility>

#include "app/prefs_file.h"
#include "engine/platform/prefs.h"

namespace testsupport {

class AppPrefs : public eng::Preferences {
 public:
  explicit AppPrefs(std::string path) : eng::Preferences(std::move(path), app::kPrefsFormat) {}
  explicit AppPrefs(std::unique_ptr<eng::PrefsStorage> storage)
      : eng::Preferences(std::move(storage), app::kPrefsFormat) {}
};

}  // namespace testsupport
