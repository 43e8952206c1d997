#pragma once
// The verse being read, on the reader page: a tint behind its row, a mark on
// the word being read where the voice reports words, and the text kept
// following it. Rows come and go with every rebuild, so the look is put on
// the row of that index at every tick, and taken off the row lit before.
#include <cstdint>
#include <optional>

#include "engine/core/components.h"
#include "engine/core/engine.h"

namespace app::listen {

class LitVerse {
 public:
  // Seconds for the text to cover most of the way to the lit verse.
  static constexpr float kEase = 0.12f;
  // Units kept between the lit verse's top and the top of the view.
  static constexpr float kMargin = 24;

  // Lights row `row` (none: -1) with `word` marked; `built` says the rows
  // are laid out (the reader's stage counter at rest).
  void show(eng::Engine& e, int32_t row, std::optional<eng::TextRange> word, bool night, bool built);
  // Takes the light off (reading stopped).
  void clear(eng::Engine& e);

  // Whether the text follows the lit verse; a move of the text by the reader
  // (a drag, the wheel, keys) turns it off.
  bool following() const { return following_; }
  void follow() {
    following_ = true;
    known_ = false;
  }
  int32_t row() const { return row_; }

 private:
  void unpaint(eng::Engine& e, int32_t row);
  void keepInView(eng::Engine& e, eng::Object& row);

  int32_t row_ = -1;
  bool following_ = true;
  bool known_ = false;  // last_ holds the scrollbar's value as last left
  float last_ = 0;
};

}  // namespace app::listen
