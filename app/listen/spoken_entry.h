#pragma once
// What is said for one entry of a chapter list: "Josué, capítulo N" for the
// header, the verse's own text for a verse (its number spoken as
// "versículo N" first when asked), and where the spoken verse text lies in
// the row's string, so a word the voice reports can be marked on the row.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/components.h"

namespace app::listen {

struct SpokenEntry {
  std::string text;
  uint32_t rowBegin = 0;     // the verse text's first byte in the row's string
  uint32_t spokenBegin = 0;  // the same text's first byte in `text`
  uint32_t length = 0;       // its bytes; 0 for the header (nothing to mark)
};

// `entry` is element `index` of chapter `chapter`'s list (1-based chapter).
SpokenEntry spokenEntry(const std::string& entry, int chapter, int index, bool sayNumber);

// The bytes of the row's string that [begin, end) of the spoken text read;
// none when they fall outside the verse text (the spoken number, the title).
std::optional<eng::TextRange> rowRange(const SpokenEntry& spoken, uint32_t begin, uint32_t end);

}  // namespace app::listen
