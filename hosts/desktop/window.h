#pragma once
// The desktop's SDL2 window: opening it (or saying why there is none), where
// the canvas lands in it, and presenting a frame.
//
// Scaling: the canvas takes the window's shape as a phone's screen would
// (hosts/session/shape.h: 800 units wide, 1280 to 1867 tall) and is scaled
// uniformly to fit the window's drawable pixels, centred, with bars in the
// page's own background colour where the window is wider or taller than
// that. A headless screenshot at the same canvas is then exactly what the
// window shows. The frame is rendered at the drawable size (device pixels),
// so text is sharp on a high-density screen.
#include <SDL.h>

#include <memory>
#include <string>

#include <vector>
#include "engine/core/types.h"

#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "hosts/session/shape.h"

namespace desktop {

// The canvas and where it lands in the drawable.
using Fit = host::Shape;

class Window {
 public:
  // Starts SDL's video and opens the window. Null when there is no display
  // to open it on; the reason is then on stderr, naming `program`.
  static std::unique_ptr<Window> open(const std::string& program, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The canvas for the window's drawable pixels as they are now.
  Fit fit(bool wide) const;  // wide: the page reads across a wide window
  // Window points (SDL's mouse coordinates) to canvas units, y up.
  eng::Vec2 toCanvas(int x, int y, const Fit& fit) const;
  // Shows the frame where the fit puts it, with bars of that colour around
  // it. `changed`: the rectangles of fb that changed since the last call,
  // the only ones uploaded to the texture; null: all of it.
  void present(const eng::render::Framebuffer& fb, const Fit& fit, eng::render::Rgba bars,
               const std::vector<eng::render::IRect>* changed = nullptr);

 private:
  struct Parts;
  explicit Window(std::unique_ptr<Parts> parts);
  void drawableSize(int& w, int& h) const;

  std::unique_ptr<Parts> parts_;
};

}  // namespace desktop
