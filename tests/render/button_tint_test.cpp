// Buttons answer the pointer: held, the image under them darkens by the
// pressed tint; hovered by a mouse, by the highlighted one; at rest, and
// once the pointer has gone, they look exactly as before. A clear hit area
// tints the panel it lies on.
#include <gtest/gtest.h>

#include "engine/render/framebuffer.h"
#include "engine/render/renderer.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::PointerEvent;
using eng::render::Rgba;
using testsupport::InProcessApp;

struct Probe {
  const char* page;
  const char* button;  // what the pointer is on
  const char* image;   // what shows the tint
};

class Tinted {
 public:
  explicit Tinted(const Probe& p) : probe_(p) {
    app.start(p.page);
    app.frames(8);
    const eng::WorldRect r = app.e().find(p.button).worldRect();
    on_ = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    const eng::WorldRect i = app.e().find(p.image).worldRect();
    // Inside the image, clear of the icon or caption in its middle.
    spot_ = {i.x0 + (i.x1 - i.x0) * 0.12f, (i.y0 + i.y1) / 2};
  }
  Rgba look() {
    eng::render::Framebuffer fb;
    eng::render::Renderer().draw(app.e(), fb, eng::render::DrawOptions{1.0f, false, Rgba{16, 16, 16, 255}});
    return fb.at(static_cast<int>(spot_.x), static_cast<int>(app.e().canvasSize().y - spot_.y));
  }
  void event(PointerEvent::Kind k) { app.pointer(k, on_); }
  InProcessApp app;

 private:
  Probe probe_;
  eng::Vec2 on_, spot_;
};

// The share of the resting colour a tinted channel keeps.
double kept(Rgba now, Rgba rest) {
  const int r = rest.r + rest.g + rest.b;
  return r == 0 ? 1 : static_cast<double>(now.r + now.g + now.b) / r;
}

TEST(ButtonTint, HeldAndHoveredButtonsTintAndComeBackToRest) {
  const Probe probes[] = {
      {"inicio", "Button1", "Button1"},              // a button with its own image
      {"pagina1", "Buttonsize", "Panelbuttonsize"},  // a clear hit area over a panel
      {"pagina1", "Buttonmarcador", "Panelbuttonmarcador"},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.button);
    Tinted t(p);
    const Rgba rest = t.look();
    t.event(PointerEvent::Kind::Move);  // a mouse arrives over it
    EXPECT_NEAR(kept(t.look(), rest), 230.0 / 255, 0.02) << "hovered";
    t.event(PointerEvent::Kind::Down);
    EXPECT_NEAR(kept(t.look(), rest), 200.0 / 255, 0.02) << "held";
    t.event(PointerEvent::Kind::Up);
    t.app.frames(2);
    eng::FrameInput leave;
    leave.pointer.push_back({PointerEvent::Kind::Leave, {}});
    t.app.e().frame(testsupport::kFrameSeconds, leave);
    t.app.frames(2);
    if (t.app.e().currentPage() != p.page) continue;  // the click opened another page
    const Rgba after = t.look();
    EXPECT_EQ(after.r, rest.r);
    EXPECT_EQ(after.g, rest.g);
    EXPECT_EQ(after.b, rest.b);
  }
}

}  // namespace
