#pragma once
// The reader's highlights, drawn behind the verses' text: once a build of
// the rows is laid out, and again whenever the annotations or the theme
// change, each verse row wears its verse's highlight (a mark over its whole
// text in the theme's tint) or none (app/reader/row_marks.h). The verse
// being read aloud wears the reading's own look; the reading puts its
// highlight back when it unlights it.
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
};

}  // namespace app
