#pragma once
// What the note page and the verse bookmark's label page share: the verse
// they are open on, shown by its reference and its first words, and a text
// kept as it is typed (once it has rested about a second, and when the page
// is left).
#include <cstdint>
#include <string>
#include <string_view>

#include "app/state/selection_map.h"
#include "engine/platform/annotations.h"

namespace eng {
class Engine;
}

namespace app::verse_page {

// The stored verse of a reader's verse (chapter 0-based, row = verse).
eng::VerseRef refOf(const VerseKey& verse);
// "Josué 3:5".
std::string reference(const VerseKey& verse);
// The verse's first words in the translation in use, without its number,
// "…" after them when the verse goes on; "" for a verse the book lacks.
std::string firstWords(eng::Engine& e, const VerseKey& verse, size_t words = 10);

// A text being typed: due for keeping once it has rested kRest seconds
// since its last change, or at once when the page is left.
class Typing {
 public:
  static constexpr float kRest = 1.0f;
  explicit Typing(std::string kept = {}) : kept_(std::move(kept)) {}
  // Called every tick with the text shown; true when `now` should be kept.
  bool due(const std::string& now, float dt);
  // The text is kept: what due() compares with.
  void kept(const std::string& now) {
    kept_ = now;
    rest_ = 0;
  }
  bool unsaved(const std::string& now) const { return now != kept_; }

 private:
  std::string kept_;
  std::string last_;
  float rest_ = 0;
};

}  // namespace app::verse_page
