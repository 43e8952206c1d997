#pragma once
// The verse-array reader: turns one chapter array of Ecclesiastes into a
// column of row buttons, each holding its verse label, built over four ticks
// (buttons, labels, label settings, layout) so that the layout pass can fit
// the label heights before the rows are stacked. It rebuilds when the shared
// entry index changes or the text size is cycled, and once the book the
// host was still bringing arrives.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/state/state.h"
#include "engine/core/script.h"

namespace app {

class pagina0 : public eng::Script {
 public:
  static constexpr int32_t kAtRest = 4;
  static constexpr int32_t kRebuild = -10;       // compara value that asks for a rebuild
  static constexpr int32_t kDefaultChapter = 1;  // comp2, shown for an index outside the book
  static constexpr float kRowWidth = 676;
  static constexpr float kPanelWidth = 800;
  static constexpr float kPanelTop = 490;
  static constexpr float kHeaderY = 400;

  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  void Clicks();                 // text-size button
  void bt(int32_t buttonIndex);  // tap on a row
  // A swipe across the text: the chapter after (1) or before (-1) the one
  // shown, wrapping at the ends.
  void swipe(int32_t by);

  float sub = 0;
  float sub2 = 0;
  int32_t compara = kRebuild;
  int32_t contagem = 0;
  int32_t fonte = 40;
  std::string spri;   // sprite of the row buttons
  std::string arial;  // font asset of the verse labels
  eng::ObjectHandle objToSpawn;
  std::unordered_map<std::string, float> creax;
  std::unordered_map<std::string, float> creay;

 private:
  const std::vector<std::string>& chapter(int32_t index) const;
  void rebuildCheck();
  void stage0();
  void stage1();
  bool stage2();  // false: nothing to lay out, the tick ends early
  void stage3();

  // The rows of the current build. Old rows destroyed in the tick that starts
  // a build keep their names until the end of that tick, so the build reaches
  // its own rows through these rather than by name.
  std::vector<eng::ObjectHandle> buttons_;
  std::vector<eng::ObjectHandle> labels_;
  std::vector<std::string> shown_;             // the array being built
  int32_t builtIndex_ = 0;                     // the shared index it was picked for
  bool waiting_ = false;                       // built while the book was on its way
  float builtScale_ = 1;                       // the system's text size it was built at
  int32_t builtSize_ = 40;                     // the size its labels are drawn at: fonte at that text size
  std::optional<state::leitura::Lugar> keep_;  // the place a rebuild for a new system size brings back
};

}  // namespace app
