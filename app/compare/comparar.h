#pragma once
// "Comparar", an action on the verse selection: a panel over the reader
// ("PanelComparar") shows each selected verse in every translation, each
// with its name, the one in use first. A tap on one reads it: the reader
// takes that translation and opens its chapter with the verse at the top.
// The back key or "ButtonfecharComparar" closes the panel.
#include <string>

#include "app/state/selection_map.h"
#include "engine/core/script.h"

namespace app {

struct Picked;

// The action's handler (the selection's action table): opens the panel on
// the verses picked.
void comparePicked(eng::Engine& e, const Picked& picked);

class comparar : public eng::Script {
 public:
  static constexpr const char* kPanel = "PanelComparar";
  static constexpr size_t kMostVerses = 10;  // a panel of more would be a reading of its own
  static constexpr float kCardWidth = 720;
  static constexpr float kTextWidth = 670;
  static constexpr float kPadding = 20;
  static constexpr float kGap = 6;
  static constexpr float kCardGap = 16;
  static constexpr int kNameSize = 28;
  static constexpr int kVerseSize = 32;

  void start() override;
  void update() override;

  void Clickcomparacao(const std::string& version, VerseKey verse);  // a tap on a card
  void Clickfechar();

  bool shown = false;  // the cards are built and the panel is on screen

 private:
  void build();
  float textHeight(const std::string& font, int size, std::string_view text) const;
};

}  // namespace app
