#pragma once
// On the reader page: once a build has laid out its rows, scrolls the verse
// a search result named (state buscar.versiculo) to the top of the text
// column, then forgets it. A verse already whole on the first screen leaves
// the chapter at its top, its title in view; verses near the end of a
// chapter stop where the column cannot scroll further. The found words are
// marked in the verse for kMarkSeconds (a highlighted verse keeps its
// highlight instead).
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/script.h"

namespace app {

class irversiculo : public eng::Script {
 public:
  static constexpr double kMarkSeconds = 3;

  void update() override;

  // The scrollbar value that brings the top of `row` to the top of the
  // scroll view's viewport (1 is the content's top, 0 its bottom).
  static float valueFor(const eng::Object& view, const eng::Object& content, const eng::Object& row);

 private:
  void markFound(eng::Object& row, int32_t verse);

  eng::Handle<eng::Text> marked_;  // the verse whose found words are marked
  int32_t markedVerse_ = 0;
  double unmarkAt_ = 0;  // engine time the marks go
};

}  // namespace app
