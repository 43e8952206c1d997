#pragma once
// On the reader page: the place kept in every chapter. While a chapter is
// shown at rest, the verse at the top of the text (and how far into it) is
// its place; a chapter opened again shows its place instead of its top,
// unless the way it was opened sets a position of its own (the bookmark's
// "Continuar leitura", the text-size cycle, a search result or a verse
// link). Places are the reader's settings, written a moment after they
// change and when the chapter is left.
#include <cstdint>

#include "app/state/state.h"
#include "engine/core/script.h"

namespace app {

class lugar : public eng::Script {
 public:
  static constexpr float kSaveAfter = 1.0f;  // seconds a new place waits before it is written

  void update() override;

  // The place at the top of the reader's text now; nullopt while no rows
  // are laid out.
  static std::optional<state::leitura::Lugar> placeNow(eng::Engine& e);
  // Scrolls the reader's text so that `place` is at its top.
  static void showPlace(eng::Engine& e, const state::leitura::Lugar& place);
  // The same on a page whose laid-out verse rows number `rows` (the
  // verse-array reader's).
  static std::optional<state::leitura::Lugar> placeNow(eng::Engine& e, int32_t rows);
  static void showPlace(eng::Engine& e, const state::leitura::Lugar& place, int32_t rows);

 private:
  void keep(const state::leitura::Lugar& place);

  bool built_ = false;        // the build shown has been seen at rest
  bool ownPosition_ = false;  // the build under way sets a position of its own
  bool unsaved_ = false;
  float sinceChange_ = 0;
  int32_t chapter_ = -1;
};

}  // namespace app
