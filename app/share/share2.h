#pragma once
// The verse-sharing mode of the reader page: enter it, send the selected
// verses through the share sheet, or leave it. The taps on verse rows that
// select verses are the reader page's own (pagina2::bt).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.h"

namespace app {

class share2 : public eng::Script {
 public:
  void start() override;

  // Class-level handlers: they use no object state.
  static void compart(eng::Engine& e);
  static void compart2(eng::Engine& e);
  static void OnShareClicked(eng::Engine& e);
  static void sair(eng::Engine& e);
  // What ends the shared text: the shown chapter's header when every verse
  // is from it, else "Josué 3; 5 \n" naming the chapters (0-based here) in
  // the order their verses come.
  static std::string reference(const std::vector<int32_t>& chapters);
};

}  // namespace app
