/*
 * Paints the toast, the banner and the interstitial over a frame already in the framebuffer, and
 * bounds the pixels that the first two touch. Boxes are worked out in canvas units with y pointing
 * up; device() turns them into framebuffer pixels with y pointing down. The one-shot toast and the
 * one with kept shapes take their box, styles and colours from the same helpers, which keeps their
 * pixels equal. The toast's extent repeats the shadow's offset and feather as numbers, so a change
 * to the shadow has to be made there too.
 */
#include "hosts/sim/overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/design.h"
#include "engine/render/raster.h"
#include "engine/render/sprites.h"
#include "engine/render/text_painter.h"

namespace sim {

using namespace eng::render;
using eng::Align;
using eng::Icon;
using eng::labelFace;
using eng::SpriteShape;
namespace sprite = eng::sprite;
using eng::Vec2;
using WorldRect = eng::WorldRect;
namespace text = eng::text;

namespace {

using namespace overlay_colors;

// The box's width is also the wrap width, so a long caption breaks into lines centred on the box.
// The painter comes from the caller, so one that outlives the call can keep its layout.
void label(TextPainter& painter, const OverlayTarget& t, Raster& r, std::string_view s, float size,
           const WorldRect& box, Rgba color, bool bold) {
  painter.beginFrame(&t.fonts);
  Label l;
  l.text = s;
  l.face = labelFace(t.fonts, nullptr, bold ? text::Style::Bold : text::Style::Normal);
  l.size = size;
  l.wrapWidth = box.x1 - box.x0;
  l.align = Align::MiddleCenter;
  l.x0 = box.x0;
  l.y0 = box.y0;
  l.x1 = box.x1;
  l.y1 = box.y1;
  l.color = color;
  painter.draw(r, t.fonts, View{t.scale, t.canvas.y}, l, &painter);
  painter.endFrame();
}

void label(const OverlayTarget& t, Raster& r, std::string_view s, float size, const WorldRect& box, Rgba color,
           bool bold) {
  TextPainter painter;
  label(painter, t, r, s, size, box, color, bold);
}

// The flip swaps the vertical edges: y1, the upper one, becomes the smaller pixel row. On a canvas
// 1280 high at scale 0.5, a box from y 150 to 226 covers rows 527 to 565.
FRect device(const OverlayTarget& t, const WorldRect& a) {
  return FRect{a.x0 * t.scale, (t.canvas.y - a.y1) * t.scale, a.x1 * t.scale, (t.canvas.y - a.y0) * t.scale};
}

constexpr float kToastTextSize = 30, kToastHeight = 76, kToastBottom = 150;

// Leaves 35 units beside the caption on both sides and at least 30 to the canvas edges. On an 800
// wide canvas a 300 wide caption gives x 215 to 585; a 700 wide one is held to 740, so x 30 to
// 770.
WorldRect toastBox(const OverlayTarget& t, std::string_view message) {
  const text::FaceId face = labelFace(t.fonts, nullptr, text::Style::Normal);
  const float w = std::min(t.canvas.x - 60, t.fonts.measureWidth(face, kToastTextSize, message) + 70);
  return WorldRect{(t.canvas.x - w) / 2, kToastBottom, (t.canvas.x + w) / 2, kToastBottom + kToastHeight};
}

// The margin is in device pixels, so callers scale canvas lengths before passing them.
IRect grownBounds(const FRect& r, float by, const OverlayTarget& t) {
  return FRect{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}.bounds().intersect(IRect{0, 0, t.fb.width(), t.fb.height()});
}

}  // namespace

IRect toastExtent(const OverlayTarget& t, std::string_view message) {
  // The box and its shadow (6 below, feathered 14); a caption too wide for
  // the widest box wraps, and its lines may pass the box.
  const WorldRect box = toastBox(t, message);
  const text::FaceId face = labelFace(t.fonts, nullptr, text::Style::Normal);
  // The same limit as in toastBox(): on an 800 wide canvas a caption over 670 units wraps. The
  // bound then spans the whole canvas width, with 64 units above and below for the extra lines.
  if (t.fonts.measureWidth(face, kToastTextSize, message) + 70 > t.canvas.x - 60)
    return grownBounds(device(t, WorldRect{0, box.y0 - 6, t.canvas.x, box.y1}), 64 * t.scale + 2, t);
  return grownBounds(device(t, WorldRect{box.x0, box.y0 - 6, box.x1, box.y1}), 14 * t.scale + 2, t);
}

IRect bannerExtent(const OverlayTarget& t, const WorldRect& banner) { return grownBounds(device(t, banner), 2, t); }

namespace {

// The toast's parts: its shadow (6 below, feathered 14), its pill and the
// caption's colour, at an opacity of 1..255.
FRect toastShadowRect(const OverlayTarget& t, const WorldRect& box) {
  // Both horizontal edges move down by 6, so the shadow keeps the pill's size and can share its
  // corner radius.
  return device(t, WorldRect{box.x0, box.y0 - 6, box.x1, box.y1 - 6});
}
RoundRectStyle toastShadowStyle(const OverlayTarget& t) {
  return RoundRectStyle{kToastHeight / 2 * t.scale, 14 * t.scale, 0};
}
// The feather of 1 is not scaled, unlike the shadow's: the pill's edge stays equally sharp at any
// scale.
RoundRectStyle toastPillStyle(const OverlayTarget& t) { return RoundRectStyle{kToastHeight / 2 * t.scale, 1, 0}; }
Rgba toastShadow(uint8_t a) { return Rgba{0, 0, 0, static_cast<uint8_t>(a / 3)}; }
Rgba toastPill(uint8_t a) {
  // The fill's own alpha is multiplied by the fade, so a fully shown toast stays at 235, slightly
  // see-through, and does not reach 255.
  return Rgba{kToastFill.r, kToastFill.g, kToastFill.b, static_cast<uint8_t>(div255(uint32_t{kToastFill.a} * a))};
}
Rgba toastCaption(uint8_t a) { return Rgba{kToastText.r, kToastText.g, kToastText.b, a}; }
uint8_t toastAlpha(float opacity) { return static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)); }

// Whether fillRoundRect draws the style as a rounded or soft shape (what
// Raster::roundRectCoverage gives), not as a plain box.
bool roundOrSoft(const RoundRectStyle& s) { return s.radius >= 0.5f || s.feather > 1; }

}  // namespace

void drawToast(const OverlayTarget& t, std::string_view message, float opacity) {
  const uint8_t a = toastAlpha(opacity);
  if (a == 0) return;
  Raster r(t.fb);
  const WorldRect box = toastBox(t, message);
  r.fillRoundRect(toastShadowRect(t, box), toastShadowStyle(t), toastShadow(a));
  r.fillRoundRect(device(t, box), toastPillStyle(t), toastPill(a));
  label(t, r, message, kToastTextSize, box, toastCaption(a), false);
}

void ToastPainter::draw(const OverlayTarget& t, std::string_view message, float opacity) {
  const uint8_t a = toastAlpha(opacity);
  if (a == 0) return;
  // Coverage is kept only for rounded or soft shapes. The pill's radius is 38 units, so below a
  // scale of about 0.0132 it falls under half a pixel and the plain path draws the toast instead.
  if (!roundOrSoft(toastShadowStyle(t)) || !roundOrSoft(toastPillStyle(t))) {
    drawToast(t, message, opacity);
    return;
  }
  // Opacity is left out of this test because it only changes the colours blended below; a fade
  // therefore reuses the shapes. Fonts are compared by address.
  if (!kept_ || message != message_ || &t.fonts != fonts_ || t.scale != scale_ || !(t.canvas == canvas_)) {
    message_.assign(message);
    fonts_ = &t.fonts;
    scale_ = t.scale;
    canvas_ = t.canvas;
    box_ = toastBox(t, message);
    shadow_ = Raster::roundRectCoverage(toastShadowRect(t, box_), toastShadowStyle(t));
    pill_ = Raster::roundRectCoverage(device(t, box_), toastPillStyle(t));
    kept_ = true;
  }
  Raster r(t.fb);
  r.blendCoverages(shadow_, toastShadow(a));
  r.blendCoverages(pill_, toastPill(a));
  label(caption_, t, r, message, kToastTextSize, box_, toastCaption(a), false);
}

void drawAdBanner(const OverlayTarget& t, const WorldRect& b) {
  Raster r(t.fb);
  r.fillRect(device(t, b), kBannerFill);
  // With y up, y0 is the lower edge, so this line separates the banner from what lies beneath it.
  r.fillRect(device(t, WorldRect{b.x0, b.y0, b.x1, b.y0 + 2}), Rgba{200, 204, 210, 255});
  // The badge follows the banner's height: a 50 high banner gets one 30 wide and 15 high, 8 units
  // in from the left and upper edges, with text of size 9.6.
  const float tag = std::min(60.0f, (b.y1 - b.y0) * 0.6f);
  const WorldRect badge{b.x0 + 8, b.y1 - 8 - tag * 0.5f, b.x0 + 8 + tag, b.y1 - 8};
  r.fillRoundRect(device(t, badge), RoundRectStyle{4 * t.scale, 1, 0}, kBadgeFill);
  label(t, r, "Ad", tag * 0.32f, badge, kBadgeText, true);
  label(t, r, "Anúncio", std::min(28.0f, (b.y1 - b.y0) * 0.45f), b, kBannerCaption, false);
}

void drawInterstitial(const OverlayTarget& t, const WorldRect& c) {
  Raster r(t.fb);
  // Filled in framebuffer pixels, not canvas units, so the app's frame is covered even where the
  // canvas does not reach.
  r.fillRect(FRect{0, 0, static_cast<float>(t.fb.width()), static_cast<float>(t.fb.height())}, Rgba{24, 28, 34, 255});
  const WorldRect card{60, t.canvas.y * 0.3f, t.canvas.x - 60, t.canvas.y * 0.7f};
  r.fillRoundRect(device(t, card), RoundRectStyle{28 * t.scale, 1, 0}, Rgba{48, 56, 66, 255});
  label(t, r, "Anúncio", 56, WorldRect{card.x0, (card.y0 + card.y1) / 2, card.x1, card.y1 - 40},
        Rgba{235, 238, 242, 255}, true);
  label(t, r, "Anúncio simulado: toque no X para fechar", 28,
        WorldRect{card.x0 + 30, card.y0 + 40, card.x1 - 30, (card.y0 + card.y1) / 2}, Rgba{170, 178, 188, 255}, false);
  r.fillRoundRect(device(t, c), RoundRectStyle{(c.x1 - c.x0) * 0.5f * t.scale, 1, 0}, Rgba{255, 255, 255, 60});
  SpritePainter icons;
  const SpriteShape close = sprite::Glyph{Icon::Close};
  // A quarter off each side leaves the icon half the control's width: 48 units in a 96 unit
  // control.
  const float inset = (c.x1 - c.x0) * 0.25f;
  icons.draw(r, close, device(t, WorldRect{c.x0 + inset, c.y0 + inset, c.x1 - inset, c.y1 - inset}), t.scale,
             Rgba{255, 255, 255, 255});
}

}  // namespace sim
