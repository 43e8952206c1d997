/*
 * Builds the grid of chapter tiles once in start; each update then measures the band under the
 * menu's buttons and shows the block only if the band can hold its height. While shown, the block
 * is centred in that band and the tiles take the day or night look read in design. A tap hands the
 * zero-based chapter index to capitulos::openChapter.
 */
#include "app/comfort/menucapitulos.h"

#include <string>

#include "app/comfort/capitulos.h"
#include "app/comfort/tall_bands.h"
#include "app/state/state.h"
#include "app/theme/themes.h"
#include "engine/core/components.h"
#include "engine/core/engine.h"

namespace app {

namespace {
constexpr float kGap = 12;
constexpr float kTileHeight = 70;
constexpr float kCaptionSize = 40;
std::string tile(int32_t i) { return "Capitulo" + std::to_string(i + 1); }
}  // namespace

void menucapitulos::design(const eng::DesignFields& f) { look = MenuLook::fromDesign(f); }

void menucapitulos::start() {
  eng::Engine& e = engine();
  eng::Object& grid = e.find("Gradecapitulos");
  // Four columns leave three gaps: a grid 436 wide gives tiles of (436 - 36) / 4 = 100.
  const float width = (grid.size().x - kGap * (kColumns - 1)) / kColumns;
  for (int32_t i = 0; i < capitulos::kChapters; ++i) {
    eng::Object& t = e.create(tile(i));
    t.setParent(&grid, false);
    t.setAnchors({0, 1}, {0, 1});
    t.setPivot({0, 1});
    t.setSize({width, kTileHeight});
    // Tiles run row by row from the top left corner, with y negative downwards: i = 5 is column 1,
    // row 1, at x = width + 12 and y = -82.
    t.setAnchoredPosition({static_cast<float>(i % kColumns) * (width + kGap),
                           -static_cast<float>(i / kColumns) * (kTileHeight + kGap), 0});
    t.add<eng::Image>().setSprite("button");
    t.add<eng::Button>().addListener([&e, i] { capitulos::openChapter(e, i); });
    eng::Object& caption = e.create("Text" + tile(i));
    caption.setParent(&t, false);
    caption.setAnchors({0, 0}, {1, 1});
    caption.setSizeDelta({0, 0});
    eng::RichText& text = caption.add<eng::RichText>();
    text.setText(std::to_string(i + 1));
    text.setFontSize(kCaptionSize);
    text.setColor({255, 255, 255, 255});  // the font material gives the ink
  }
}

void menucapitulos::update() {
  eng::Engine& e = engine();
  eng::Object& block = e.find("Menucapitulos");
  eng::Object& menu = e.find("Handlelate");
  const comfort::Band band = comfort::bandUnder(menu, &block, e.find("MenuLateral").worldRect().y0);
  const bool show = band.holds(block.size().y);
  if (block.activeSelf() != show) block.setActive(show);
  // A hidden block is not restyled; the update that shows it again also styles it.
  if (!show) return;
  comfort::middleAt(block, band.middle());
  const bool night = state::ligado::acion;
  e.find("Textmenucapitulos")
      .get<eng::RichText>()
      .setFontMaterial(theme::material(night ? look.materialNight : look.materialDay, night));
  e.find("Textmenucapitulos").get<eng::RichText>().setFontAsset(night ? look.fontNight : look.fontDay);
  for (int32_t i = 0; i < capitulos::kChapters; ++i) look.apply(e.find(tile(i)), night);
}

}  // namespace app
