/*
 * Opens the SDL window, converts mouse positions to canvas units and shows finished frames.
 * Opening sets the hints, starts SDL, then creates window and renderer, and a failure at any step
 * returns null with the reason on stderr. Fitting, pointer conversion and drawing all work from
 * the drawable's pixel size, which can differ from the window's size in points. The streaming
 * texture lives between frames so that a frame may upload just its changed rectangles.
 */
#include "hosts/desktop/window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "hosts/desktop/console.h"

namespace desktop {

namespace {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

void printNoDisplay(const std::string& program, const char* why) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as no Wayland display.
  std::cerr << noDisplayMessage(program, why, wayland && *wayland);
}

}  // namespace

// Declared in this order so that they go in the reverse one, SDL itself last.
struct Window::Parts {
  struct Sdl {
    // Runs as Parts is constructed, ahead of the window, renderer and texture, which need SDL
    // started. The destructor calls SDL_Quit even when this failed.
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    ~Sdl() { SDL_Quit(); }
  } sdl;
  std::unique_ptr<SDL_Window, SdlDeleter> window;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture;
  int texW = 0, texH = 0;
};

std::unique_ptr<Window> Window::open(const std::string& program, int width, int height) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // touches arrive as the mouse: one pointer
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Like the hints above, the driver must be chosen before Parts is made, since SDL picks its
  // video driver during SDL_Init.
  if (auto driver = videoDriverHint(std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("XDG_RUNTIME_DIR")))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver->c_str());
  auto parts = std::make_unique<Parts>();
  if (!parts->sdl.ok) {
    printNoDisplay(program, SDL_GetError());
    return nullptr;
  }
  // Without a window system SDL falls back to drivers that show nothing;
  // only take one when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  // If SDL lands on "dummy" with SDL_VIDEODRIVER unset, opening stops here; with
  // SDL_VIDEODRIVER=dummy it goes on.
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(wanted && driver == wanted)) {
    printNoDisplay(program, "no window system found; DISPLAY or WAYLAND_DISPLAY is not set or not reachable");
    return nullptr;
  }
  parts->window.reset(SDL_CreateWindow("Josué", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 100),
                                       std::max(height, 160), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!parts->window) {
    printNoDisplay(program, SDL_GetError());
    return nullptr;
  }
  parts->renderer.reset(SDL_CreateRenderer(parts->window.get(), -1, SDL_RENDERER_ACCELERATED));
  // A machine without usable acceleration still gets a window, drawn by the CPU.
  if (!parts->renderer) parts->renderer.reset(SDL_CreateRenderer(parts->window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!parts->renderer) {
    std::cerr << "josue: cannot draw into the window: " << SDL_GetError() << '\n';
    return nullptr;
  }
  SDL_SetWindowMinimumSize(parts->window.get(), 200, 320);
  return std::unique_ptr<Window>(new Window(std::move(parts)));
}

Window::Window(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Window::~Window() = default;

void Window::drawableSize(int& w, int& h) const {
  // If the renderer cannot tell its size, the window's size in points stands in. The floor of 1
  // below keeps a zero size out of the shape calculation.
  if (SDL_GetRendererOutputSize(parts_->renderer.get(), &w, &h) != 0) SDL_GetWindowSize(parts_->window.get(), &w, &h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

Fit Window::fit(bool wide) const {
  int w = 1, h = 1;
  drawableSize(w, h);
  return host::shapeFor(w, h, wide);
}

eng::Vec2 Window::toCanvas(int x, int y, const Fit& fit) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(parts_->window.get(), &ww, &wh);
  drawableSize(pw, ph);
  // The half aims at the middle of the point, and the ratio turns points into drawable pixels. In
  // a window 450 points wide with 900 pixels, x = 10 gives 10.5 * 900 / 450 = 21.
  const float dx = (static_cast<float>(x) + 0.5f) * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
  const float dy = (static_cast<float>(y) + 0.5f) * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
  return host::toCanvas(fit, dx, dy);
}

void Window::present(const eng::render::Framebuffer& fb, const Fit& fit, eng::render::Rgba bars,
                     const std::vector<eng::render::IRect>* changed) {
  Parts& p = *parts_;
  // The texture always has the frame's size, so a resize that changes the frame makes a new one.
  // If creation fails the pointer stays null, this frame is skipped and the next call tries again.
  if (!p.texture || p.texW != fb.width() || p.texH != fb.height()) {
    p.texture.reset(SDL_CreateTexture(p.renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, fb.width(),
                                      fb.height()));
    p.texW = fb.width();
    p.texH = fb.height();
    changed = nullptr;  // a new texture holds nothing yet
  }
  if (!p.texture) return;
  if (!changed) {
    SDL_UpdateTexture(p.texture.get(), nullptr, fb.data(), static_cast<int>(fb.stride()));
  } else {
    for (const eng::render::IRect& r : *changed) {
      // The rectangles' x1 and y1 are exclusive: x0 = 10 and x1 = 30 give a width of 20.
      const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      // Four bytes a pixel, so x0 = 10 starts 40 bytes into the row. The pitch stays that of the
      // whole frame, because the rectangle's rows lie that far apart in memory.
      const uint8_t* first = fb.row(r.y0) + static_cast<size_t>(r.x0) * 4;
      SDL_UpdateTexture(p.texture.get(), &area, first, static_cast<int>(fb.stride()));
    }
  }
  SDL_SetRenderDrawColor(p.renderer.get(), bars.r, bars.g, bars.b, 255);
  // Clears the whole drawable on every call, even when few rectangles changed, since SDL does not
  // promise the back buffer's contents after a present.
  SDL_RenderClear(p.renderer.get());
  // Drawn at the frame's own size, one texture pixel to one drawable pixel, so the frame must have
  // been rendered for this same fit.
  const SDL_Rect dst{fit.x, fit.y, fb.width(), fb.height()};
  SDL_RenderCopy(p.renderer.get(), p.texture.get(), nullptr, &dst);
  SDL_RenderPresent(p.renderer.get());
}

}  // namespace desktop
