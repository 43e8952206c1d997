#pragma once
// On the home page of a tall phone, in the band between the title and the
// chapter entry: how much of the book has been read ("3 de 24 capítulos
// lidos"), with a strip of a segment per chapter, those read filled. A
// chapter counts as read once the reader has shown it (the history that
// "Anotações" keeps).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/platform/annotations.h"

namespace app {

class progresso : public eng::Script {
 public:
  static constexpr int32_t kChapters = 24;

  void start() override;
  void update() override;

  // Which chapters (0-based) of the reader's book the history holds.
  static std::array<bool, kChapters> chaptersRead(const std::vector<eng::HistoryEntry>& history);
  static std::string caption(int32_t read);

 private:
  std::array<bool, kChapters> read_{};
  uint64_t readFor_ = 0;  // the history version read_ was taken from
};

}  // namespace app
