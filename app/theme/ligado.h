#pragma once
// The surviving home-page theme: carries the night flag to every page (a
// copy at every tick) and themes the home page while it is shown.
#include <cstdint>
#include <string>

#include "engine/core/script.h"

namespace app {

class ligado : public eng::Script {
 public:
  void awake() override;  // persistence check
  void design(const eng::DesignFields& f) override;
  void start() override;
  void update() override;

  // Design data: night (A) and day (B) fonts of the title and the two
  // buttons (AA/BB) and of the author line (AAA/BBB).
  std::string FontAssetAA, FontAssetBB, FontMaterialAA, FontMaterialBB;
  std::string FontAssetAAA, FontAssetBBB, FontMaterialAAA, FontMaterialBBB;
  bool teste = false;
  int32_t buttonstotal = 0;  // buttons under "Container" at page start, plus one (0: none there)
  std::string buname;

  // Buttons on the object and on its active descendants.
  static int32_t countButtons(const eng::Object& root);
};

}  // namespace app
