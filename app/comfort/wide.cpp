/*
 * Works out the widths of the reading column and its panel from the canvas size. A portrait or
 * square canvas gets the design's widths; on a wide one the row grows to a line measured in the
 * reading font, limited by the room between the margins.
 */
#include "app/comfort/wide.h"

#include <algorithm>

#include "app/comfort/reading_look.h"

namespace app::comfort {

namespace {
// Seventy characters of ordinary Portuguese prose, to measure a line by.
constexpr std::string_view kSampleLine = "Uma linha de leitura confortavel tem perto de setenta letras, assim.";
constexpr const char* kReadingFont = "Leitura";
}  // namespace

bool takesWideCanvas(std::string_view page) { return page == "pagina1" || page == "daniel" || page == "eclesiastes"; }

bool isWide(const eng::Engine& e) {
  const eng::Vec2 c = e.canvasSize();
  return c.x > c.y;
}

float comfortableLine(const eng::Engine& e, int size) {
  const eng::FontAsset* asset = e.assets().font(readingFont(kReadingFont));
  eng::text::Fonts& fonts = e.fonts();
  const eng::text::FaceId face =
      fonts.face(asset ? asset->family : std::string("DejaVuSerif"), eng::text::Style::Normal);
  const float sample = fonts.measureWidth(face, static_cast<float>(std::max(size, 1)), kSampleLine);
  // Dividing by the sample's own length lets it be a little off seventy. size() counts bytes,
  // which equal characters while the sample is plain ASCII.
  return sample * static_cast<float>(kComfortableLine) / static_cast<float>(kSampleLine.size());
}

float rowWidth(const eng::Engine& e, float portrait, int size) {
  if (!isWide(e)) return portrait;
  const float room = e.canvasSize().x - kWideMargin;
  // On a canvas 1280 wide the room is 1156: a line of 900 gives 900, one of 1300 gives 1156, and
  // one of 500 gives the portrait width, say 676.
  return std::max(portrait, std::min(room, comfortableLine(e, size)));
}

float panelWidth(const eng::Engine& e) { return isWide(e) ? e.canvasSize().x : kPortraitPanel; }

}  // namespace app::comfort
