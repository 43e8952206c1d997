/*
 * Loads the three books of one version and gathers their failures into a single exception. Each
 * ContentError is caught per book, so one bad book does not hide faults in the next; other
 * exceptions pass straight through.
 */
#include "content/library.h"

namespace content {
namespace {

std::string joinMessages(const std::vector<BookFault>& faults) {
  std::string s;
  for (const auto& f : faults) {
    if (!s.empty()) s += '\n';
    s += f.message;
  }
  return s;
}

}  // namespace

// The base is initialised before faults_, so the messages are joined before the vector is moved
// from.
LibraryError::LibraryError(std::vector<BookFault> faults)
    : ContentError(joinMessages(faults)), faults_(std::move(faults)) {}

Library loadLibrary(const std::string& dir, std::string_view version) {
  Library library;
  library.version = std::string(version);
  std::vector<BookFault> faults;
  const auto load = [&](std::string_view code, Book& into) {
    try {
      into = loadBook(dir, version, code);
    } catch (const ContentError& e) {
      faults.push_back({std::string(code), e.what()});
    }
  };
  load(kJoshua, library.joshua);
  load(kDaniel, library.daniel);
  load(kEcclesiastes, library.ecclesiastes);
  if (!faults.empty()) throw LibraryError(std::move(faults));
  return library;
}

}  // namespace content
