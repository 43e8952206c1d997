/*
 * Design stores the names of the font assets and materials, and every update then repaints the
 * search page from the night flag. Nothing is cached between ticks, so cards added to the results
 * later get their colours at a following update without having to ask for them. Night takes the A
 * names, day the B names.
 */
#include "app/search/temabusca.h"

#include "app/state/state.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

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
  const theme::Theme& look = theme::forNight(night);
  const eng::Color accent = palette::kAccent(night);
  e.find("Canvasbusca").get<eng::Image>().setColor(palette::kHomeBackground(night));
  auto& title = e.find("Titulobusca").get<eng::RichText>();
  title.setFontAsset(night ? FontAssetAA : FontAssetBB);
  title.setFontMaterial(theme::material(night ? FontMaterialAA : FontMaterialBB, night));
  auto& count = e.find("Textcontagem").get<eng::RichText>();
  count.setFontAsset(night ? FontAssetA : FontAssetB);
  count.setFontMaterial(theme::material(night ? FontMaterialA : FontMaterialB, night));
  e.find("Buttonvoltar").get<eng::Image>().setColor(accent);
  e.find("Scrollbarbusca").get<eng::Image>().setColor(palette::kHomeTrack(night));
  e.find("Handlebusca").get<eng::Image>().setColor(accent);
  // Cards are found by walking the children of "Resultados", so their number may change freely
  // between ticks; destroyed ones still in the list are skipped.
  for (eng::Object* card : e.find("Resultados").children()) {
    if (card->destroyed()) continue;
    if (auto* img = card->tryGet<eng::Image>()) img->setColor(look.card);
    for (eng::Object* part : card->children()) {
      auto* t = part->tryGet<eng::Text>();
      if (!t) continue;
      // The name prefix alone picks the colour: a text part named otherwise is painted as verse
      // text, so renaming the parts changes their look.
      const bool isReference = part->name().starts_with("Referencia") || part->name().starts_with("TraducaoResultado");
      t->setColor(isReference ? look.cardReference : look.cardVerse);
      t->setMarkColor(accent);
    }
  }
}

}  // namespace app
