#pragma once
// What hosts draw over the app's frame: a short confirmation toast and the
// simulated advertising service's banner and interstitial.
#include <string_view>

#include "engine/core/types.h"
#include "engine/platform/ads.h"
#include "engine/render/framebuffer.h"
#include "engine/text/fonts.h"

namespace eng::render {

// A framebuffer holding a canvas at a scale (device pixels per canvas unit).
struct OverlayTarget {
  Framebuffer& fb;
  text::Fonts& fonts;
  float scale = 1;
  Vec2 canvas{800, 1280};
};

// A dark rounded label near the bottom of the screen; opacity 0..1 fades it.
void drawToast(const OverlayTarget& t, std::string_view message, float opacity);
// The banner's box with an "Anúncio" caption.
void drawAdBanner(const OverlayTarget& t, const AdRect& banner);
// A full-screen advertisement with its close control.
void drawInterstitial(const OverlayTarget& t, const AdRect& closeControl);

}  // namespace eng::render
