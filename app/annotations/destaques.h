#pragma once
// The reader's highlights, drawn behind the verses' text: once a build of
// the rows is laid out, and again whenever the annotations or the theme
// change, each verse row wears its verse's highlight (a mark over its whole
// text in the theme's tint) or none. The verse being read aloud wears the
// reading's own look (its row's backdrop lit, the word read marked); once
// it is unlit, its highlight is put back.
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
  struct Marked {
    eng::Handle<eng::Text> text;
    eng::Handle<eng::Image> backdrop;  // lit while the verse is read aloud
    eng::TextRange whole;
    eng::Color tint;
  };
  std::vector<Marked> marked_;  // the highlighted rows of this build
  bool rebuilt_ = true;         // a build ran since the rows were last marked
  uint64_t version_ = 0;
  const theme::Theme* theme_ = nullptr;
};

}  // namespace app
