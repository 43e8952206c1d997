#pragma once
// The reader page: builds one verse row per entry of the current chapter in
// four stages, one per tick (remove, pick, create, lay out), so the layout
// pass between ticks can fit each row's height to its wrapped text.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/state/state.h"
#include "engine/core/script.h"

namespace app {

class pagina2 : public eng::Script {
 public:
  static constexpr int kChapters = 24;
  static constexpr float kRowWidth = 676;
  static constexpr float kPanelWidth = 800;
  static constexpr float kHeaderY = 400;
  static constexpr float kPanelTop = 490;
  static constexpr float kRowGap = 10;  // counted in the panel height only

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  void Clicks();                 // text-size button
  void bt(int32_t buttonIndex);  // tap on a verse row

  // The book: comp[c] is chapter c + 1; quantlist holds the same lists.
  std::array<std::shared_ptr<const state::ChapterList>, kChapters> comp;
  std::vector<std::shared_ptr<const state::ChapterList>> quantlist;

  float sub = 0;
  float sub2 = 0;
  int32_t contagem = 0;
  float altura = 0;
  std::string arial;  // font asset of the verse rows
  std::unordered_map<std::string, float> creay;

 private:
  void buildBook();
  void stage0();
  void stage1();
  void stage2();
  void stage3();
};

}  // namespace app
