/*
 * Flips the night flag on a click and, at each tick, repaints the switch, its two neighbours and
 * the picture from that flag. The flag travels in a loop: Clicknotur() writes
 * state::botaonoturno::liga, the tick of ligado copies it to state::ligado::acion, and start()
 * reads it back from there.
 */
#include "app/theme/botaonoturno.h"

#include "app/comfort/comfort_settings.h"
#include "app/settings.h"
#include "app/state/state.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

void botaonoturno::design(const eng::DesignFields& f) {
  FontAssetA = f.fontAsset("FontAssetA");
  FontAssetB = f.fontAsset("FontAssetB");
  FontMaterialA = f.fontMaterial("FontMaterialA");
  FontMaterialB = f.fontMaterial("FontMaterialB");
  bible1 = f.sprite("bible1");
  bible2 = f.sprite("bible2");
  notur = f.string("notur");
  rate = f.string("rate");
}

void botaonoturno::start() {
  eng::Engine& e = engine();
  e.find("ButtonNoturno").get<eng::Button>().addListener([this] { Clicknotur(); });
  e.find("Buttonrate").get<eng::Button>().addListener([&e] { OnClickRateUs(e); });
  // Taking the applied flag keeps the switch in step with the theme in force when this page starts
  // again.
  state::botaonoturno::liga = state::ligado::acion;
}

void botaonoturno::update() {
  eng::Engine& e = engine();
  const bool on = state::botaonoturno::liga;
  e.find("ButtonNoturno").getInChildren<eng::RichText>().setText(on ? "Modo Noturno ON" : "Modo Noturno OFF");
  for (const char* name : {"ButtonNoturno", "Buttonrate", "Buttonshare"}) {
    eng::Object& button = e.find(name);
    eng::RichText& label = button.getInChildren<eng::RichText>();
    label.setFontAsset(on ? FontAssetA : FontAssetB);
    // The font asset stays the design's in all themes; the material gives way to the theme's own
    // where the theme recolours.
    label.setFontMaterial(theme::material(on ? FontMaterialA : FontMaterialB, on));
    button.get<eng::Image>().setColor(palette::kMenuButton(on));
  }
  e.find("Imagenotu").get<eng::Image>().setSprite(on ? bible1 : bible2);
}

void botaonoturno::Clicknotur() {
  state::botaonoturno::liga = !state::botaonoturno::liga;
  // The reader chose: the system's look is no longer followed.
  if (!state::leitura::escolhido) {
    // Set before the save, so the choice is already in the state when saveLook runs. Later clicks
    // skip this block and save nothing here.
    state::leitura::escolhido = true;
    comfort::saveLook(engine());
  }
}

std::string botaonoturno::rateUrl(const std::string& packageId) { return "market://details?id=" + packageId; }

void botaonoturno::OnClickRateUs(eng::Engine& e) {
  // Whether the store page opens is the phone's business; the log line
  // follows the request either way.
  if (eng::UrlOpener* urls = e.urlOpener()) urls->open(rateUrl(e.service<Settings>().packageId));
  e.log().write("Avalie-nos");
}

}  // namespace app
