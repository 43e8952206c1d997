#pragma once
// The texts the readers show, loaded from the content directory at start-up
// and handed to the scripts as an engine service.
#include <string>
#include <vector>

namespace app {

struct Texts {
  std::vector<std::vector<std::string>> joshua;        // 24 chapter lists, header first
  std::vector<std::string> daniel;                     // entries: 12 chapters, then hymns
  std::vector<std::vector<std::string>> ecclesiastes;  // 12 verse arrays, header first
  std::string credit;                                  // the translation, for the home page
  std::string hymnalError;                             // why the hymnal was refused, if it was
};

}  // namespace app
