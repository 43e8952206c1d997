#pragma once
// The single-text reader: one long text per entry (the chapters of Daniel,
// then the hymns when a hymnal is installed) in one label inside a scroll
// view, with previous / next buttons that wrap at the entry count, a
// text-size cycle and a theme re-applied from the night flag every tick.
// While the host still brings the book, the label says so and the buttons
// wait; the entries come in at the first tick after it arrives.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/script.h"

namespace app {

class pagina1 : public eng::Script {
 public:
  static constexpr int32_t kStartSize = 33;

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  void Clickl();  // previous entry
  void Clickc();  // does nothing
  void Clickr();  // next entry
  void Clicks();  // text size

  eng::Handle<eng::Text> descricao;  // the label showing the entry
  bool aciona = false;
  int32_t fonte = kStartSize;
  int32_t capitulochange = 0;    // entry last scrolled back to the top
  std::vector<std::string> des;  // the entry list; empty while its book is on its way

 private:
  void readEntries();  // fills des once the book is at hand
};

}  // namespace app
