#pragma once
// What hosts draw over the app's frame: a short confirmation toast and the
// simulated advertising service's banner and interstitial, with their
// Portuguese captions.
#include <string>
#include <string_view>

#include "engine/core/types.h"
#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "engine/render/text_painter.h"
#include "engine/text/fonts.h"

namespace sim {

// A framebuffer holding a canvas at a scale (device pixels per canvas unit).
struct OverlayTarget {
  eng::render::Framebuffer& fb;
  eng::text::Fonts& fonts;
  float scale = 1;
  eng::Vec2 canvas{800, 1280};
};

// The overlays' own colours. Their captions keep a contrast of at least
// 4.5:1 against what they stand on (WCAG), like the app's texts.
namespace overlay_colors {
inline constexpr eng::render::Rgba kToastFill{32, 36, 40, 235};  // over the page: the text stays legible on any page
inline constexpr eng::render::Rgba kToastText{255, 255, 255, 255};
inline constexpr eng::render::Rgba kBannerFill{236, 238, 241, 255};
inline constexpr eng::render::Rgba kBannerCaption{62, 66, 72, 255};
inline constexpr eng::render::Rgba kBadgeFill{250, 183, 72, 255};
inline constexpr eng::render::Rgba kBadgeText{40, 40, 40, 255};
}  // namespace overlay_colors

// A dark rounded label near the bottom of the screen; opacity 0..1 fades it.
void drawToast(const OverlayTarget& t, std::string_view message, float opacity);

// drawToast to the byte, for a host that lays the same toast frame after
// frame as it fades: the pill's and its shadow's coverage and the caption's
// layout are kept while the message, the scale and the canvas stay, so a
// step of the fade costs the blends of its own rectangle.
class ToastPainter {
 public:
  void draw(const OverlayTarget& t, std::string_view message, float opacity);

 private:
  std::string message_;
  const eng::text::Fonts* fonts_ = nullptr;
  float scale_ = 0;
  eng::Vec2 canvas_{};
  eng::WorldRect box_{};
  bool kept_ = false;  // the shapes below are those of message_ in fonts_ at scale_ on canvas_
  eng::render::Raster::Coverages shadow_, pill_;
  eng::render::TextPainter caption_;
};
// The banner's box with an "Anúncio" caption.
void drawAdBanner(const OverlayTarget& t, const eng::WorldRect& banner);
// A full-screen advertisement with its close control.
void drawInterstitial(const OverlayTarget& t, const eng::WorldRect& closeControl);

// The pixels of t.fb each of them can touch (a bound), so that a host lays
// them again only where they or the app under them changed.
eng::render::IRect toastExtent(const OverlayTarget& t, std::string_view message);
eng::render::IRect bannerExtent(const OverlayTarget& t, const eng::WorldRect& banner);

}  // namespace sim
