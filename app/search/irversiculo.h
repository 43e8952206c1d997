#pragma once
// On the reader page: once a build has laid out its rows, scrolls the verse
// a search result named (state buscar.versiculo) to the top of the text
// column, then forgets it. Verses near the end of a chapter stop where the
// column cannot scroll further.
#include "engine/core/script.h"

namespace app {

class irversiculo : public eng::Script {
 public:
  void update() override;

  // The scrollbar value that brings the top of `row` to the top of the
  // scroll view's viewport (1 is the content's top, 0 its bottom).
  static float valueFor(const eng::Object& view, const eng::Object& content, const eng::Object& row);
};

}  // namespace app
