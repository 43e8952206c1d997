#pragma once
// The search page's look, day and night, applied at every tick from the
// applied night flag: the home page's background, title fonts and accents,
// the menu's caption fonts for the count line, and the result cards.
#include <string>

#include "engine/core/script.h"

namespace app {

class temabusca : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override;
  void update() override;

  // Night (A) and day (B): title fonts (AA/BB) and count-line fonts (A/B).
  std::string FontAssetAA, FontAssetBB, FontMaterialAA, FontMaterialBB;
  std::string FontAssetA, FontAssetB, FontMaterialA, FontMaterialB;
};

}  // namespace app
