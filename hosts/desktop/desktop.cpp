// The desktop host's window and frame loop.
//
// Scaling: the page designs are made for the 800 x 1280 reference canvas, so
// the canvas keeps that size and is scaled uniformly to fit the window's
// drawable pixels, centred, with bars on the longer side. A headless
// screenshot is then exactly what the window shows, and the simulated ads,
// laid over that same canvas, land where the app expects them. The frame is
// rendered at the drawable size (device pixels), so text is sharp on a
// high-density screen.
//
// Idle: the frame is drawn only when the engine's visual version changed, the
// caret blinked, a toast or an ad changed. While nothing changes the loop
// sleeps in SDL_WaitEventTimeout and ticks the engine four times a second,
// so timers keep running at near zero CPU.
#include "hosts/desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "hosts/sim/overlay.h"
#include "engine/render/renderer.h"
#include "hosts/desktop/console.h"
#include "hosts/desktop/services.h"
#include "hosts/sim/ad_service.h"

namespace desktop {

namespace {

constexpr float kActiveFrame = 1.0f / 60;   // frame step while something moves
constexpr float kIdleTick = 0.25f;          // engine tick while nothing changes
constexpr float kStayActive = 1.0f;         // seconds of 60 Hz frames after a change
constexpr float kMaxFrame = 0.1f;           // longest frame time handed to the engine
constexpr float kCaretBlink = 0.53f;
constexpr float kToastTime = 2.0f;
constexpr float kToastFade = 0.3f;
constexpr float kPageScroll = 0.9f;  // Page Up/Down: 90% of the viewport keeps a line of context
const eng::render::Rgba kBars{12, 12, 14, 255};

using Clock = std::chrono::steady_clock;

float seconds(Clock::duration d) { return std::chrono::duration<float>(d).count(); }

struct Fit {
  float scale = 1;  // device pixels per canvas unit
  int x = 0, y = 0;  // where the frame's top-left corner lands in the drawable
};

Fit fitCanvas(int drawW, int drawH, eng::Vec2 canvas) {
  Fit f;
  f.scale = std::max(0.05f, std::min(static_cast<float>(drawW) / canvas.x, static_cast<float>(drawH) / canvas.y));
  auto [w, h] = eng::render::Renderer::frameSize(canvas, f.scale);
  f.x = (drawW - w) / 2;
  f.y = (drawH - h) / 2;
  return f;
}

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

struct SdlSession {
  bool ok = false;
  SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

void printNoDisplay(const DesktopOptions& o, const char* why) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::cerr << noDisplayMessage(o.program, why, wayland && *wayland);
}

class Toast {
 public:
  void show(const std::string& message, Clock::time_point now) {
    message_ = message;
    until_ = now + std::chrono::milliseconds(static_cast<int>(kToastTime * 1000));
  }
  bool visible(Clock::time_point now) const { return !message_.empty() && now < until_; }
  float opacity(Clock::time_point now) const {
    if (!visible(now)) return 0;
    return std::min(1.0f, seconds(until_ - now) / kToastFade);
  }
  const std::string& message() const { return message_; }
  Clock::time_point until() const { return until_; }

 private:
  std::string message_;
  Clock::time_point until_{};
};

class Window {
 public:
  Window(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

  void drawableSize(int& w, int& h) const {
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) SDL_GetWindowSize(window_.get(), &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
  }

  // Window points (SDL's mouse coordinates) to drawable pixels.
  void toDrawable(int x, int y, float& dx, float& dy) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    drawableSize(pw, ph);
    dx = (static_cast<float>(x) + 0.5f) * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1));
    dy = (static_cast<float>(y) + 0.5f) * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1));
  }

  void present(const eng::render::Framebuffer& fb, const Fit& fit) {
    if (!texture_ || texW_ != fb.width() || texH_ != fb.height()) {
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       fb.width(), fb.height()));
      texW_ = fb.width();
      texH_ = fb.height();
    }
    if (!texture_) return;
    SDL_UpdateTexture(texture_.get(), nullptr, fb.data(), static_cast<int>(fb.stride()));
    SDL_SetRenderDrawColor(renderer_.get(), kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(renderer_.get());
    const SDL_Rect dst{fit.x, fit.y, fb.width(), fb.height()};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer_.get());
  }

 private:
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  int texW_ = 0, texH_ = 0;
};

// What the overlays showed last, to know when they must be drawn again.
struct OverlayState {
  std::optional<eng::WorldRect> banner;
  bool interstitial = false;
  bool toast = false;
  int toastLevel = 0;  // quantised opacity while fading
  friend bool operator==(const OverlayState& a, const OverlayState& b) {
    auto same = [](const std::optional<eng::WorldRect>& x, const std::optional<eng::WorldRect>& y) {
      if (x.has_value() != y.has_value()) return false;
      return !x || (x->x0 == y->x0 && x->y0 == y->y0 && x->x1 == y->x1 && x->y1 == y->y1);
    };
    return same(a.banner, b.banner) && a.interstitial == b.interstitial && a.toast == b.toast &&
           a.toastLevel == b.toastLevel;
  }
};

sim::SimulatedAdConfig adConfig(eng::Vec2 canvas) {
  sim::SimulatedAdConfig c;
  c.screen = canvas;
  if (const char* d = std::getenv("JOSUE_ADS_DELAY"); d && *d) {
    char* end = nullptr;
    const double v = std::strtod(d, &end);
    if (*end == '\0' && std::isfinite(v) && v >= 0 && v <= 3600) c.loadDelay = static_cast<float>(v);
    else std::cerr << "josue: ignoring JOSUE_ADS_DELAY \"" << d << "\" (seconds from 0 to 3600)\n";
  }
  return c;
}

}  // namespace

int runDesktop(const DesktopOptions& options) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // touches arrive as the mouse: one pointer
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (auto driver = videoDriverHint(std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"),
                                    std::getenv("XDG_RUNTIME_DIR")))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver->c_str());
  SdlSession sdl;
  if (!sdl.ok) {
    printNoDisplay(options, SDL_GetError());
    return kExitNoDisplay;
  }
  // Without a window system SDL falls back to drivers that show nothing;
  // only take one when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(wanted && driver == wanted)) {
    printNoDisplay(options, "no window system found; DISPLAY or WAYLAND_DISPLAY is not set or not reachable");
    return kExitNoDisplay;
  }
  SDL_Window* rawWindow =
      SDL_CreateWindow("Josué", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.windowWidth, 100),
                       std::max(options.windowHeight, 160), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!rawWindow) {
    printNoDisplay(options, SDL_GetError());
    return kExitNoDisplay;
  }
  SDL_Renderer* rawRenderer = SDL_CreateRenderer(rawWindow, -1, SDL_RENDERER_ACCELERATED);
  if (!rawRenderer) rawRenderer = SDL_CreateRenderer(rawWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!rawRenderer) {
    std::cerr << "josue: cannot draw into the window: " << SDL_GetError() << '\n';
    SDL_DestroyWindow(rawWindow);
    return kExitNoDisplay;
  }
  Window window(rawWindow, rawRenderer);
  SDL_SetWindowMinimumSize(rawWindow, 200, 320);

  Toast toast;
  auto notify = [&toast](const std::string& m) { toast.show(m, Clock::now()); };
  ClipboardShareSheet share(notify);
  BrowserUrlOpener urls(options.app.settings.storeHost, notify);

  const eng::Vec2 canvas{800, 1280};
  sim::SimulatedAdService ads(adConfig(canvas));
  app::AppOptions ao = options.app;
  ao.share = &share;
  ao.urls = &urls;
  ao.ads = &ads;
  std::unique_ptr<app::App> theApp;
  // Runs before the app is destroyed: no closed event reaches a dying engine.
  sim::AdServiceStopper stopAds(ads);
  try {
    theApp = std::make_unique<app::App>(ao);
    std::string problem;
    theApp->engine().diagnostics().setSink(diagnosticsSink(std::getenv("JOSUE_DIAGNOSTICS"), std::cerr, &problem));
    if (!problem.empty()) std::cerr << "josue: " << problem << '\n';
    theApp->start(options.startPage);
  } catch (const std::exception& e) {
    std::cerr << "josue: " << e.what() << '\n';
    return kExitStartup;
  }
  eng::Engine& engine = theApp->engine();
  engine.setCanvasSize(canvas);

  eng::render::Renderer renderer;
  eng::render::Framebuffer frame;    // the app as drawn
  eng::render::Framebuffer composed;  // with the overlays
  OverlayState shownOverlay;
  bool haveOverlayFrame = false;

  SDL_StartTextInput();
  Clock::time_point last = Clock::now();
  Clock::time_point lastChange = last;
  uint64_t lastVersion = 0;
  bool running = true;
  bool pointerHeld = false;
  Fit fit;
  while (running) {
    // 1. Wait for input or the next timer.
    const Clock::time_point now0 = Clock::now();
    const bool active = seconds(now0 - lastChange) < kStayActive || pointerHeld || toast.visible(now0);
    float wait = active ? kActiveFrame - seconds(now0 - last) : kIdleTick - seconds(now0 - last);
    if (engine.focusedField()) {
      const float phase = std::fmod(static_cast<float>(engine.time()), kCaretBlink);
      wait = std::min(wait, kCaretBlink - phase);
    }
    SDL_Event ev;
    bool gotEvent = SDL_WaitEventTimeout(&ev, std::max(0, static_cast<int>(wait * 1000))) != 0;

    eng::FrameInput input;
    int drawW = 1, drawH = 1;
    window.drawableSize(drawW, drawH);
    fit = fitCanvas(drawW, drawH, canvas);
    auto toCanvas = [&](int x, int y) {
      float dx = 0, dy = 0;
      window.toDrawable(x, y, dx, dy);
      return eng::Vec2{(dx - static_cast<float>(fit.x)) / fit.scale, canvas.y - (dy - static_cast<float>(fit.y)) / fit.scale};
    };
    std::vector<std::string> clicks;
    float pages = 0;
    bool resized = false;
    while (gotEvent) {
      switch (ev.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED)
            resized = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (ev.button.button == SDL_BUTTON_LEFT) {
            pointerHeld = true;
            input.pointer.push_back({eng::PointerEvent::Kind::Down, toCanvas(ev.button.x, ev.button.y)});
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (ev.button.button == SDL_BUTTON_LEFT) {
            pointerHeld = false;
            input.pointer.push_back({eng::PointerEvent::Kind::Up, toCanvas(ev.button.x, ev.button.y)});
          }
          break;
        case SDL_MOUSEMOTION:
          input.pointer.push_back({eng::PointerEvent::Kind::Move, toCanvas(ev.motion.x, ev.motion.y)});
          break;
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          input.wheel += static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
          input.wheelPos = toCanvas(mx, my);
          break;
        }
        case SDL_TEXTINPUT: input.typed += ev.text.text; break;
        case SDL_KEYDOWN:
          switch (ev.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: input.keys.push_back(eng::Key::Back); break;
            case SDLK_BACKSPACE: input.keys.push_back(eng::Key::Backspace); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: input.keys.push_back(eng::Key::Enter); break;
            case SDLK_LEFT: clicks.emplace_back("Buttonleft"); break;
            case SDLK_RIGHT: clicks.emplace_back("Buttonright"); break;
            case SDLK_PAGEDOWN: pages += kPageScroll; break;
            case SDLK_PAGEUP: pages -= kPageScroll; break;
            default: break;
          }
          break;
        default: break;
      }
      gotEvent = SDL_PollEvent(&ev) != 0;
    }
    if (!running) break;

    // 2. Run the engine. Time spent asleep goes into a frame of its own, so
    // the frame that carries the input (and the animations it starts) gets
    // a normal step.
    const Clock::time_point now = Clock::now();
    float elapsed = seconds(now - last);
    last = now;
    const bool hasInput = !input.empty() || !clicks.empty() || pages != 0;
    if (hasInput && elapsed > 2 * kActiveFrame) {
      ads.settle();
      engine.frame(std::min(elapsed - kActiveFrame, kIdleTick * 2), {});
      ads.advance(elapsed - kActiveFrame);
      elapsed = kActiveFrame;
    }
    eng::FrameInput forApp = input;
    forApp.pointer.clear();
    for (const eng::PointerEvent& p : input.pointer)
      if (!ads.handlePointer(p)) forApp.pointer.push_back(p);
    if (ads.shown()) {
      // The interstitial covers the app: keys and wheel do not reach it.
      clicks.clear();
      pages = 0;
      forApp.wheel = 0;
    }
    for (const std::string& name : clicks) engine.clickButton(name);
    if (pages != 0) engine.scrollByPages(pages);
    ads.settle();
    engine.frame(std::min(elapsed, hasInput ? kMaxFrame : kIdleTick * 2), forApp);
    ads.advance(elapsed);
    urls.reap();
    if (engine.quitRequested()) break;

    // 3. Draw what changed.
    const Clock::time_point drawTime = Clock::now();
    const bool caretOn = std::fmod(static_cast<float>(engine.time()), 2 * kCaretBlink) < kCaretBlink;
    const bool drew =
        renderer.drawIfChanged(engine, frame, eng::render::DrawOptions{fit.scale, caretOn, eng::render::Rgba{16, 16, 16, 255}});
    OverlayState overlay;
    overlay.banner = ads.visibleBanner();
    overlay.interstitial = ads.shown().has_value();
    overlay.toast = toast.visible(drawTime);
    overlay.toastLevel = static_cast<int>(toast.opacity(drawTime) * 16);
    const bool overlayChanged = !(overlay == shownOverlay) || !haveOverlayFrame;
    if (drew || overlayChanged || resized) {
      const bool anyOverlay = overlay.banner || overlay.interstitial || overlay.toast;
      if (anyOverlay) {
        composed = frame;
        const sim::OverlayTarget t{composed, engine.fonts(), fit.scale, canvas};
        if (overlay.banner) sim::drawAdBanner(t, *overlay.banner);
        if (overlay.interstitial) sim::drawInterstitial(t, ads.closeControl());
        if (overlay.toast) sim::drawToast(t, toast.message(), toast.opacity(drawTime));
      }
      window.present(anyOverlay ? composed : frame, fit);
      shownOverlay = overlay;
      haveOverlayFrame = true;
      // A caret blink alone does not keep the loop at full rate.
      if (engine.visualVersion() != lastVersion || overlayChanged) lastChange = drawTime;
      lastVersion = engine.visualVersion();
    }
  }
  SDL_StopTextInput();
  return kExitOk;
}

}  // namespace desktop
