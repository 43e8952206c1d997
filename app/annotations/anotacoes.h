#pragma once
// The page "Anotações", from the side menu: every highlight, note and verse
// bookmark in book order as cards (the reference and the kind, the verse's
// first words, the note's first line or the bookmark's label), filtered by
// kind or by a highlight's colour, or the chapters lately read, newest
// first. A tap on an annotation opens its chapter with the verse at the
// top, as a search result does; a tap on a chapter read opens it in its
// translation at the place it was left. The square on a card deletes the
// annotation, and "Desfazer" puts it back exactly for kUndoSeconds. The
// exchange file is written and read from the path typed above the list.
// Coming back shows the filter and the list's place as they were left.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/platform/annotations.h"

namespace app {

class anotacoes : public eng::Script {
 public:
  static constexpr const char* kPage = "anotacoes";
  static constexpr double kUndoSeconds = 5;
  static constexpr float kCardWidth = 720;
  static constexpr float kTextLeft = 40;  // from the card's left, past a highlight's strip
  static constexpr float kTextWidth = 580;
  static constexpr float kPadding = 16;
  static constexpr float kCardGap = 12;
  static constexpr int kReferenceSize = 26;
  static constexpr int kTextSize = 28;

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  void Clickfiltro(int32_t filter);
  void Clickcor(int32_t colour);  // kAnyColour for every colour
  void Clickabrir(size_t row);    // a card of the list
  void Clickapagar(size_t row);   // its square
  void Clickdesfazer();
  void Clickexportar();
  void Clickimportar();

  std::string referencia;  // the font assets of the cards' lines
  std::string texto;

 private:
  void list();
  void paint();
  std::string fit(const std::string& font, int size, const std::string& text) const;

  std::vector<size_t> rows_;  // what each card shows: an index into the annotations, or the history
  bool history_ = false;
  uint64_t listedVersion_ = 0;              // the annotations' version the list shows
  uint64_t listedHistory_ = 0;              // and the history's
  std::optional<eng::Annotation> deleted_;  // the last deletion, while it can be undone
  double undoUntil_ = 0;
  std::optional<float> scrollToRestore_;
};

}  // namespace app
