/*
 * Turns the switch's flag into the applied one that the other theme scripts read, then paints by
 * it. Each tick copies the flag, repaints the design colours of whatever page is loaded and, on
 * "inicio" only, sets the fonts and colours of the home page's fixed elements.
 */
#include "app/theme/ligado.h"

#include "app/shell/single_survivor.h"
#include "app/state/state.h"
#include "app/theme/design_inks.h"
#include "app/theme/palette.h"
#include "engine/core/engine.h"

namespace app {

namespace {
// Reads the applied flag itself, so update() must have copied it before calling this.
void setFonts(eng::RichText& label, const std::string& asset, const std::string& material) {
  label.setFontAsset(asset);
  label.setFontMaterial(theme::material(material, state::ligado::acion));
}

// Recurses with countButtons(). An inactive child is skipped with everything below it, even if its
// own children are marked active.
int32_t buttonsBelow(const eng::Object& o) {
  int32_t n = 0;
  for (const eng::Object* c : o.children()) {
    if (!c->activeSelf()) continue;
    n += ligado::countButtons(*c);
  }
  return n;
}
}  // namespace

// Counts the root's own buttons whether or not it is active. A plain root with two active button
// children and one inactive one gives 2.
int32_t ligado::countButtons(const eng::Object& root) {
  int32_t n = 0;
  for (const auto& c : root.components())
    if (c->kind() == eng::ComponentKind::Button) ++n;
  return n + buttonsBelow(root);
}

void ligado::awake() { keepSingleSurvivor(*this); }

void ligado::design(const eng::DesignFields& f) {
  FontAssetAA = f.fontAsset("FontAssetAA");
  FontAssetBB = f.fontAsset("FontAssetBB");
  FontMaterialAA = f.fontMaterial("FontMaterialAA");
  FontMaterialBB = f.fontMaterial("FontMaterialBB");
  FontAssetAAA = f.fontAsset("FontAssetAAA");
  FontAssetBBB = f.fontAsset("FontAssetBBB");
  FontMaterialAAA = f.fontMaterial("FontMaterialAAA");
  FontMaterialBBB = f.fontMaterial("FontMaterialBBB");
  buname = f.string("buname");
}

void ligado::start() {
  state::ligado::acion = false;
  // The buttons are the home page's; a run that starts on another page that
  // carries this script (the reader, Daniel's) has none to count.
  const eng::Object* container = engine().tryFind("Container");
  if (!container) return;
  const int32_t n = countButtons(*container);
  engine().log().write("buttons.length = " + std::to_string(n));
  // One more than the count, so a container without buttons gives 1 and stays distinct from the 0
  // of a page without a container.
  buttonstotal = n + 1;
}

void ligado::update() {
  // Must come first: theme::shown() and setFonts() below read this copy, and would otherwise paint
  // a click one tick late.
  state::ligado::acion = state::botaonoturno::liga;
  teste = state::ligado::acion;
  eng::Engine& e = engine();
  theme::paintDesignInks(e, theme::shown());
  // The objects sought below belong to the home page; a failed find would end the tick.
  if (e.currentPage() != "inicio") return;
  const bool night = state::ligado::acion;
  const std::string& asset = night ? FontAssetAA : FontAssetBB;
  const std::string& material = night ? FontMaterialAA : FontMaterialBB;
  setFonts(e.find("Titulo").get<eng::RichText>(), asset, material);
  setFonts(e.find("Autor").get<eng::RichText>(), night ? FontAssetAAA : FontAssetBBB,
           night ? FontMaterialAAA : FontMaterialBBB);
  e.find("Canvas").get<eng::Image>().setColor(palette::kHomeBackground(night));
  e.find("Scrollbarlate").get<eng::Image>().setColor(palette::kHomeTrack(night));
  e.find("Handlelate").get<eng::Image>().setColor(palette::kAccent(night));
  e.find("ButtonMenu").get<eng::Image>().setColor(palette::kAccent(night));
  setFonts(e.find("Buttonget").getInChildren<eng::RichText>(), asset, material);
  setFonts(e.find("Button1").getInChildren<eng::RichText>(), asset, material);
}

}  // namespace app
