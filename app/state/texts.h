#pragma once
// The texts the readers show, loaded from the content directory at start-up
// and handed to the scripts as an engine service.
#include <functional>
#include <string>
#include <vector>

namespace app {

struct Texts {
  std::vector<std::vector<std::string>> joshua;        // 24 chapter lists, header first
  std::vector<std::string> daniel;                     // entries: 12 chapters, then hymns
  std::vector<std::vector<std::string>> ecclesiastes;  // 12 verse arrays, header first
  std::string credit;                                  // the translation's name
  std::string creditLine;                              // the home page's line: name and licence
  std::string hymnalError;                             // why the hymnal was refused, if it was
  // Set by a host that shows its first frame sooner without them: reads
  // daniel, ecclesiastes and hymnalError; throws content::ContentError.
  std::function<void(Texts&)> readSiblings;
  // Set by a host that brings those books after the start: false while
  // they are on their way (readSiblings would not find them).
  std::function<bool()> siblingsAtHand;
};

// What a sibling page shows while its book is on its way.
inline constexpr const char* kSiblingsWaiting = "Carregando…";

// What a page that reads Joshua says when its text came damaged (it is not
// opened on an empty book).
inline constexpr const char* kJoshuaUnreadable = "Livro não carregado: o arquivo está danificado";

// Whether withSiblings can read the sibling books now.
inline bool siblingsReady(const Texts& t) { return !t.readSiblings || !t.siblingsAtHand || t.siblingsAtHand(); }

// The texts with the sibling books in, read now if they were left for later.
// A read that fails is tried again at the next need, and reported again.
inline Texts& withSiblings(Texts& t) {
  if (t.readSiblings) {
    const auto read = t.readSiblings;
    read(t);
    t.readSiblings = nullptr;
  }
  return t;
}

}  // namespace app
