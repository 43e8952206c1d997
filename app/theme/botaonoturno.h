#pragma once
// The night-mode switch: flips the night flag and shows it on the switch,
// the rating and share buttons and the picture "Imagenotu" at every tick.
// It also hooks the rating button.
#include <string>

#include "engine/core/script.h"

namespace app {

class botaonoturno : public eng::Script {
 public:
  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  void Clicknotur();
  // Opens the store page for rating.
  static void OnClickRateUs(eng::Engine& e);
  static std::string rateUrl(const std::string& packageId);

  // Design data: fonts, materials and sprites of the two looks.
  std::string FontAssetA, FontAssetB;
  std::string FontMaterialA, FontMaterialB;
  std::string bible1, bible2;
  std::string notur, rate;  // names of the switch and rating buttons; nothing reads them
};

}  // namespace app
