#include "app/search/temabusca.h"

#include "app/state/state.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr eng::Color kCard{250, 250, 250, 255};
constexpr eng::Color kReference{40, 40, 40, 255};
constexpr eng::Color kVerse{20, 20, 20, 255};
}  // namespace

void temabusca::design(const eng::DesignFields& f) {
  FontAssetAA = f.fontAsset("FontAssetAA");
  FontAssetBB = f.fontAsset("FontAssetBB");
  FontMaterialAA = f.fontMaterial("FontMaterialAA");
  FontMaterialBB = f.fontMaterial("FontMaterialBB");
  FontAssetA = f.fontAsset("FontAssetA");
  FontAssetB = f.fontAsset("FontAssetB");
  FontMaterialA = f.fontMaterial("FontMaterialA");
  FontMaterialB = f.fontMaterial("FontMaterialB");
}

void temabusca::update() {
  eng::Engine& e = engine();
  const bool night = state::ligado::acion;
  const eng::Color accent = palette::kAccent(night);
  e.find("Canvasbusca").get<eng::Image>().setColor(palette::kHomeBackground(night));
  auto& title = e.find("Titulobusca").get<eng::RichText>();
  title.setFontAsset(night ? FontAssetAA : FontAssetBB);
  title.setFontMaterial(night ? FontMaterialAA : FontMaterialBB);
  auto& count = e.find("Textcontagem").get<eng::RichText>();
  count.setFontAsset(night ? FontAssetA : FontAssetB);
  count.setFontMaterial(night ? FontMaterialA : FontMaterialB);
  e.find("Buttonvoltar").get<eng::Image>().setColor(accent);
  e.find("Scrollbarbusca")
      .get<eng::Image>()
      .setColor(night ? eng::Color{110, 171, 168, 255} : eng::Color{165, 171, 110, 255});
  e.find("Handlebusca").get<eng::Image>().setColor(accent);
  for (eng::Object* card : e.find("Resultados").children()) {
    if (card->destroyed()) continue;
    if (auto* img = card->tryGet<eng::Image>()) img->setColor(kCard);
    for (eng::Object* part : card->children()) {
      auto* t = part->tryGet<eng::Text>();
      if (!t) continue;
      const bool isReference = part->name().starts_with("Referencia");
      t->setColor(isReference ? kReference : kVerse);
      t->setMarkColor(accent);
    }
  }
}

}  // namespace app
