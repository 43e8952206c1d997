#pragma once
// On the page "Leitura": parallel reading. "ButtonParalela" turns it on and
// off ("Leitura paralela: sim" / "não"); "ButtonParalelaCom" chooses the
// translation beside the one in use ("Ao lado: Tradução Brasileira"), a tap
// taking the next one. Both are kept in the reader's settings at once; the
// reader shows them when it builds its chapter again.
#include "engine/core/script.h"

namespace app {

class paralela : public eng::Script {
 public:
  void start() override;
  void update() override;

  void Clickparalela();
  void Clickcom();
};

}  // namespace app
