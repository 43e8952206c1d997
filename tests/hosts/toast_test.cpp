#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/text/fonts.h"
#include "hosts/sim/overlay.h"

namespace {

using eng::render::Framebuffer;

// A ground of every colour, so that each blend shows.
Framebuffer ground(int w, int h) {
  Framebuffer fb(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      fb.pixels()[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          0xFF000000u | static_cast<uint32_t>(x * 7 % 256) | (static_cast<uint32_t>(y * 5 % 256) << 8);
  return fb;
}

// The presenter's toast, its shapes kept from step to step of a fade, lays
// the very bytes drawToast lays afresh: at fractional scales, at every
// opacity of a fade, after its message or its scale changed.
TEST(ToastPainter, EachStepOfAFadeIsDrawToastToTheByte) {
  eng::text::Fonts fonts({ENG_DEFAULT_FONT_DIR});
  sim::ToastPainter painter;
  struct Step {
    const char* message;
    float scale;
    float opacity;
  };
  const Step steps[] = {
      {"Texto copiado", 0.9f, 1.0f / 16}, {"Texto copiado", 0.9f, 0.5f},   {"Texto copiado", 0.9f, 1},
      {"Marcador salvo", 0.9f, 0.75f},    {"Marcador salvo", 1.35f, 0.3f}, {"Marcador salvo", 1.35f, 1},
      {"Marcador salvo", 1.35f, 0},
  };
  for (const Step& s : steps) {
    const eng::Vec2 canvas{800, 1280};
    const int w = static_cast<int>(canvas.x * s.scale), h = static_cast<int>(canvas.y * s.scale);
    Framebuffer kept = ground(w, h), fresh = kept;
    painter.draw(sim::OverlayTarget{kept, fonts, s.scale, canvas}, s.message, s.opacity);
    sim::drawToast(sim::OverlayTarget{fresh, fonts, s.scale, canvas}, s.message, s.opacity);
    EXPECT_EQ(0, std::memcmp(kept.data(), fresh.data(), kept.stride() * static_cast<size_t>(h)))
        << s.message << " at " << s.scale << ", opacity " << s.opacity;
    if (s.opacity > 0) {
      const Framebuffer untouched = ground(w, h);
      EXPECT_NE(0, std::memcmp(kept.data(), untouched.data(), kept.stride() * static_cast<size_t>(h)))
          << "no toast drawn";
    }
  }
}

}  // namespace
