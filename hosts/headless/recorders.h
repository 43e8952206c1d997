#pragma once
// Headless stand-ins for the platform: what the app shares or opens is
// appended to files in the output directory, one line each.
#include <string>

#include "engine/platform/services.h"

namespace headless {

// Appends lines to a file, writing each at once, so a run that dies keeps
// what it wrote.
class LineFile {
 public:
  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();
  // False (errno set) when the file cannot be created. A link planted at
  // the path is not followed.
  bool open(const std::string& path);
  void write(const std::string& line);
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Each shared text as one JSON string a line.
class RecordingShareSheet : public eng::ShareSheet {
 public:
  explicit RecordingShareSheet(LineFile& file) : file_(file) {}
  bool share(const eng::ShareRequest& request) override;
  int count() const { return count_; }

 private:
  LineFile& file_;
  int count_ = 0;
};

// Each copied text as one JSON string a line.
class RecordingClipboard : public eng::Clipboard {
 public:
  explicit RecordingClipboard(LineFile& file) : file_(file) {}
  bool copy(const std::string& text) override;

 private:
  LineFile& file_;
};

class RecordingUrlOpener : public eng::UrlOpener {
 public:
  explicit RecordingUrlOpener(LineFile& file) : file_(file) {}
  bool open(const std::string& url) override;

 private:
  LineFile& file_;
};

}  // namespace headless
