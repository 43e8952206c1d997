#pragma once
// On the home page of a tall phone, in the band under "Capítulos": the
// chapters lately read ("Lidos recentemente"), newest first, each a card
// ("Recente0", "Recente1": "Josué 4 · Bíblia Livre", "no versículo 12")
// that opens the chapter in that translation at the place it was left, as
// the history of "Anotações" does. Before anything was read it offers the
// first chapter ("Comece a ler").
#include <cstddef>
#include <vector>

#include "app/comfort/tall_bands.h"
#include "engine/core/engine.h"
#include "engine/core/script.h"
#include "engine/platform/annotations.h"

namespace app {

class recentes : public eng::Script {
 public:
  static constexpr size_t kCards = 2;

  void start() override;
  void update() override;

  // The reader's book's entries of the history, newest first, at most n.
  static std::vector<eng::HistoryEntry> latest(const std::vector<eng::HistoryEntry>& history, size_t n);
  // How many cards a band holds (0: none, the band is not roomy), and the
  // height of the block of that many.
  static size_t cardsIn(const comfort::Band& band);
  static float blockHeight(size_t cards);

 private:
  void list(size_t room);
  void tap(size_t card);

  std::vector<eng::HistoryEntry> shown_;
  uint64_t listedFor_ = 0;  // the history version shown_ was taken from
  size_t room_ = 0;         // the cards the band held then
};

}  // namespace app
