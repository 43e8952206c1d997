#pragma once
// The reader's highlights, drawn behind the verses' text: once a build of
// the rows is laid out, and again whenever the annotations or the theme
// change, each verse row wears its verse's highlight (a mark over its whole
// text in the theme's tint) or none (app/reader/row_marks.h). The verse
// being read aloud wears the reading's own look; the reading puts its
// highlight back when it unlights it. A verse picked for sharing shows the
// selection's red on the page's own ground, where that red reads (on the
// light tints it would not): the rows are marked again whenever the
// selection changes, and wear their highlights once it ends.
#include <cstdint>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/handle.h"
#include "engine/core/script.h"

namespace app {

namespace theme {
struct Theme;
}

class destaques : public eng::Script {
 public:
  void update() override;

 private:
  void markAll();
  bool rebuilt_ = true;  // a build ran since the rows were last marked
  uint64_t version_ = 0;
  const theme::Theme* theme_ = nullptr;
  int32_t picked_ = 0;  // verses selected when the rows were last marked
};

}  // namespace app
