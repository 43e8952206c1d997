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
  // The text a send would share now: the selected verses in selection
  // order, "\n  " and the reference; "" when nothing is selected. The copy
  // action of the selection's bar copies it.
  static std::string shareText();
  // What ends the shared text: the shown chapter's header when every verse
  // is from it, else "Josué 3; 5 \n" naming the chapters (0-based here) in
  // the order their verses come.
  static std::string reference(const std::vector<int32_t>& chapters);

 private:
  // The selected verses' strings in selection order; `chapters` gets the
  // chapters of those verses in the order they come.
  static std::string selectedVerses(std::vector<int32_t>& chapters);
};

}  // namespace app
