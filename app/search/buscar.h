#pragma once
// The search page: at every change of the typed text it searches Joshua in
// the translation chosen above the list (the one in use, until another is
// tapped) and lists the verses found, in book order, as cards (reference
// and translation, then the verse with the found words marked), with the
// count above them. A tap on a card opens its chapter on the reader page
// with the verse at the top, at the text size the reader last had, in the
// card's translation. Coming back to the page shows the words and the
// results as they were left.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/search/book_index.h"
#include "engine/core/script.h"

namespace app {

class buscar : public eng::Script {
 public:
  static constexpr size_t kShownRows = 50;  // more would only slow typing; the count tells the rest
  static constexpr float kCardWidth = 720;
  static constexpr float kTextWidth = 670;
  static constexpr float kPadding = 20;
  static constexpr float kGap = 6;       // between the reference and the verse
  static constexpr float kCardGap = 16;  // between cards
  static constexpr int kReferenceSize = 30;
  static constexpr int kVerseSize = 32;
  static constexpr int32_t kReaderSize = 40;  // the reader's size before any was chosen

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  // What the count line says for a typed text and the verses found.
  static std::string countText(std::string_view typed, size_t found);

  void Clickres(size_t row);                 // tap on a result card
  void Clickvoltar();                        // the page's back button
  void Clicktraducao(const std::string& v);  // the translation to search

  static constexpr const char* kChoicePrefix = "ButtonBusca";  // + the version

  std::string referencia;  // font assets of the reference and of the verse
  std::string versiculo;
  std::string shown;    // the typed text the list shows
  bool listed = false;  // a list was built since the page started
  std::vector<content::search::Hit> hits;
  std::optional<float> scrollToRestore;  // the results' place when the page was left
  std::string traducao;                  // the translation searched

 private:
  void list(const std::string& typed);
  void showChoices();
  float textHeight(const std::string& fontAsset, int size, std::string_view text) const;
};

}  // namespace app
