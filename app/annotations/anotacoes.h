#pragma once
// The page "Anotações", from the side menu: every highlight, note and verse
// bookmark in book order as cards (the reference and the kind, the verse's
// first words, the note's first line or the bookmark's label), filtered by
// kind or by a highlight's colour, or the chapters lately read, newest
// first. A tap on an annotation opens its chapter with the verse at the
// top, as a search result does; a tap on a chapter read opens it in its
// translation at the place it was left. The square on a card deletes the
// annotation, and "Desfazer" puts it back exactly for kUndoSeconds. The
// exchange file is written and read from the path typed above the list, or,
// on a host with its own ways (the web page's), handed to the reader as a
// file and taken from a file they choose.
// Coming back shows the filter and the list's place as they were left.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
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
  // Only the cards in view, and this far above and below it, exist: a list
  // of a thousand scrolls as one of ten.
  static constexpr float kWindowMargin = 400;
  // The exchange file as a host's download or share names it.
  static constexpr const char* kExportName = "josue-anotacoes.json";
  static constexpr const char* kExportType = "application/json";
  static constexpr float kFileButtonsApart = 180;  // between the two buttons' centres, with no path field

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
  void window();
  eng::Object& makeCard(size_t row);
  void paint();
  std::string fit(const std::string& font, int size, const std::string& text) const;

  std::vector<size_t> rows_;                   // what each card shows: an index into the annotations, or the history
  std::vector<float> tops_;                    // each row's card: its top from the list's top
  std::vector<float> heights_;                 // and its height
  std::map<size_t, eng::ObjectHandle> shown_;  // the rows whose cards exist now
  float refLine_ = 0, textLine_ = 0;
  bool history_ = false;
  uint64_t listedVersion_ = 0;              // the annotations' version the list shows
  uint64_t listedHistory_ = 0;              // and the history's
  std::optional<eng::Annotation> deleted_;  // the last deletion, while it can be undone
  double undoUntil_ = 0;
  std::optional<float> scrollToRestore_;
};

}  // namespace app
