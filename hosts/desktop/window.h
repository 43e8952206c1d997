#pragma once
// The desktop's SDL2 window: opening it (or saying why there is none), where
// the canvas lands in it, and presenting a frame.
//
// Scaling: the page designs are made for the 800 x 1280 reference canvas, so
// the canvas keeps that size and is scaled uniformly to fit the window's
// drawable pixels, centred, with bars on the longer side. A headless
// screenshot is then exactly what the window shows, and the simulated ads,
// laid over that same canvas, land where the app expects them. The frame is
// rendered at the drawable size (device pixels), so text is sharp on a
// high-density screen.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/types.h"
#include "engine/render/framebuffer.h"

namespace desktop {

// Where the canvas lands in the drawable.
struct Fit {
  float scale = 1;   // device pixels per canvas unit
  int x = 0, y = 0;  // where the frame's top-left corner lands
};

Fit fitCanvas(int drawW, int drawH, eng::Vec2 canvas);

class Window {
 public:
  // Starts SDL's video and opens the window. Null when there is no display
  // to open it on; the reason is then on stderr, naming `program`.
  static std::unique_ptr<Window> open(const std::string& program, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The canvas fitted to the window's drawable pixels as they are now.
  Fit fit(eng::Vec2 canvas) const;
  // Window points (SDL's mouse coordinates) to canvas units, y up.
  eng::Vec2 toCanvas(int x, int y, const Fit& fit, eng::Vec2 canvas) const;
  // Shows the frame where the fit puts it, with bars around it.
  void present(const eng::render::Framebuffer& fb, const Fit& fit);

 private:
  struct Parts;
  explicit Window(std::unique_ptr<Parts> parts);
  void drawableSize(int& w, int& h) const;

  std::unique_ptr<Parts> parts_;
};

}  // namespace desktop
