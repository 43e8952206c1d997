#pragma once
// The browser's services for the app: sharing, opening links and the
// preferences' storage. Each asks the page's shell (site/js).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/prefs.h"
#include "engine/platform/services.h"

namespace web {

using Notify = std::function<void(const std::string& message)>;

// navigator.share where the browser has it; else the clipboard, confirmed
// on screen with "Texto copiado". With neither the share fails.
class BrowserShareSheet : public eng::ShareSheet {
 public:
  explicit BrowserShareSheet(Notify notify) : notify_(std::move(notify)) {}
  bool share(const eng::ShareRequest& request) override;

 private:
  Notify notify_;
};

// navigator.clipboard.writeText; false where the browser has none.
class BrowserClipboard : public eng::Clipboard {
 public:
  bool copy(const std::string& text) override;
};

// https links in a new tab (window.open with noopener); store links as the
// store's web page, as on the desktop.
class BrowserUrlOpener : public eng::UrlOpener {
 public:
  explicit BrowserUrlOpener(std::string storeHost) : storeHost_(std::move(storeHost)) {}
  bool open(const std::string& url) override;

 private:
  std::string storeHost_;
};

// One stored text in one localStorage value (the preferences, the app's
// settings); a damaged one is kept under "<key>.damaged-<n>".
class LocalStorageValue : public eng::PrefsStorage {
 public:
  static constexpr const char* kPrefsKey = "josue.prefs";
  static constexpr const char* kSettingsKey = "josue.settings";

  explicit LocalStorageValue(std::string key) : key_(std::move(key)) {}
  std::string name() const override { return "localStorage[\"" + key_ + "\"]"; }
  std::optional<std::string> read(std::string& error) override;
  std::string keepAside() override;
  bool write(const std::string& text, std::string& error) override;

 private:
  std::string key_;
};

}  // namespace web
