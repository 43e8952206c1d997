#pragma once
// What the app asks of the platform beyond the engine itself. Hosts plug in
// their own: the headless host records, the desktop host uses the desktop.
#include <string>

namespace eng {

struct ShareRequest {
  std::string title;  // the chooser's title
  std::string type;   // MIME type
  std::string subject;
  std::string text;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // False when there is no share sheet: the caller's step fails.
  virtual bool share(const ShareRequest& request) = 0;
};

// The system clipboard: a text copied for the user to paste elsewhere.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the text could not be copied.
  virtual bool copy(const std::string& text) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

}  // namespace eng
