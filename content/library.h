#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/book.h"
#include "content/error.h"

namespace content {

// The three books the app needs, all of one version.
struct Library {
  std::string version;
  Book joshua;
  Book daniel;
  Book ecclesiastes;
};

// One failed book of a library load.
struct BookFault {
  std::string code;
  std::string message;
};

// Thrown by loadLibrary when any book fails. what() lists every failed
// book's message, one per line; faults() tells them apart, so a caller can
// still open the main reader when only a sibling book is broken.
class LibraryError : public ContentError {
 public:
  explicit LibraryError(std::vector<BookFault> faults);
  const std::vector<BookFault>& faults() const { return faults_; }

 private:
  std::vector<BookFault> faults_;
};

// Loads JOS, DAN and ECC of one version; all three are tried before failing.
Library loadLibrary(const std::string& dir, std::string_view version = kDefaultVersion);

}  // namespace content
