#pragma once
// The page "Capítulos": a tile per chapter ("Capitulo1" ... "Capitulo24");
// the chapter shown wears the accent, a chapter with a place kept (or
// annotations) a small dot. A tap opens that chapter in the reader.
#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace app {

class capitulos : public eng::Script {
 public:
  static constexpr const char* kPage = "capitulos";
  static constexpr int32_t kChapters = 24;

  void start() override;
  void update() override;

  // Opens the grid from the current page, which its back button returns to.
  static void open(eng::Engine& e);
  // Opens chapter `index` (0-based) in the reader, at the place kept in it.
  static void openChapter(eng::Engine& e, int32_t index);

  // The chapters (0-based) of the reader's book that hold an annotation.
  static std::array<bool, kChapters> annotatedChapters(eng::Engine& e);

 private:
  // Read again only when the annotations change.
  std::array<bool, kChapters> annotated_{};
  uint64_t annotatedAt_ = 0;
};

}  // namespace app
