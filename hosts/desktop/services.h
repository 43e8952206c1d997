#pragma once
// The desktop's share sheet and URL opener.
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/platform/services.h"

namespace desktop {

using Notify = std::function<void(const std::string& message)>;

// Puts the shared text on the clipboard and confirms on screen.
class ClipboardShareSheet : public eng::ShareSheet {
 public:
  explicit ClipboardShareSheet(Notify notify) : notify_(std::move(notify)) {}
  bool share(const eng::ShareRequest& request) override;

 private:
  Notify notify_;
};

// The desktop's clipboard (the copy action's).
class SdlClipboard : public eng::Clipboard {
 public:
  bool copy(const std::string& text) override;
};

// Opens https URLs (and store links, as the store's web page) with the
// desktop's opener, xdg-open, started with an argument vector (no shell).
class BrowserUrlOpener : public eng::UrlOpener {
 public:
  BrowserUrlOpener(std::string storeHost, Notify notify)
      : storeHost_(std::move(storeHost)), notify_(std::move(notify)) {}
  ~BrowserUrlOpener() override;
  bool open(const std::string& url) override;
  // Collects the opener processes that have finished.
  void reap();

 private:
  std::string storeHost_;
  Notify notify_;
  std::vector<pid_t> children_;
};

}  // namespace desktop
