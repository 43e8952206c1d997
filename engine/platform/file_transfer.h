#pragma once
// Files handed to the reader and taken from them by the host's own means
// (a web page's download, share sheet and file picker), where the reader
// cannot name a path. A host without them provides none, and the app asks
// for a path instead.
#include <cstddef>
#include <functional>
#include <string>

namespace eng {

// A file the reader chose: its bytes, or why it could not be read.
struct ChosenFile {
  std::string bytes;
  bool unreadable = false;
};

class FileTransfer {
 public:
  virtual ~FileTransfer() = default;
  // Hands `bytes` to the reader as a file named `name` of MIME type `type`
  // (saved as a download, or offered to the share sheet). False when it
  // cannot be offered at all.
  virtual bool offer(const std::string& name, const std::string& type, const std::string& bytes) = 0;
  // Asks the reader for a file of MIME type `type`. Once one is chosen it
  // reaches `chosen` on the frame thread, its bytes cut after `maxBytes` + 1
  // so that a larger file shows it is too large without being read whole;
  // a choice given up never calls it. False when the host cannot ask.
  virtual bool choose(const std::string& type, size_t maxBytes, std::function<void(ChosenFile)> chosen) = 0;
};

}  // namespace eng
