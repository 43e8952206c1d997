#pragma once
// On the reader page: the history of chapters read. Each chapter shown is
// recorded once its rows are laid out (chapter, translation, when), and the
// place it is read to (the verse row at the top of the text and how far into
// it) follows a moment after the text comes to rest, and when it is left.
// The store keeps the newest entry per chapter, the last kHistoryLimit.
#include <cstdint>
#include <string>

#include "app/state/state.h"
#include "engine/core/engine.h"
#include "engine/core/script.h"
#include "engine/platform/annotations.h"

namespace app {

class historico : public eng::Script {
 public:
  static constexpr float kRecordAfter = 1.0f;  // seconds a new place waits before it is kept

  void update() override;

  // A history entry's place, and back: the verse row plus the fraction.
  static float positionOf(const state::leitura::Lugar& place);
  static state::leitura::Lugar placeOf(float position);
  // Opens an entry's chapter on the reader in the translation it was read
  // in (when that one can still be read), at the place it was left, the
  // reader's text size kept.
  static void reopen(eng::Engine& e, const eng::HistoryEntry& entry);

 private:
  void record();

  eng::HistoryEntry entry_;  // the chapter shown, as last recorded
  bool shown_ = false;       // entry_ stands for the build at rest
  bool unsaved_ = false;     // its place moved since it was recorded
  float sinceMove_ = 0;
};

}  // namespace app
