// The desktop host's frame loop: collect the window's input, run a frame of
// the host session, present what changed.
//
// Idle: the frame is drawn only when the engine's visual version changed, the
// caret blinked, a toast or an ad changed, and then only where it changed. While nothing changes the loop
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

#include "hosts/desktop/console.h"
#include "hosts/desktop/sdl_audio.h"
#include "hosts/desktop/services.h"
#include "hosts/desktop/toast.h"
#include "hosts/desktop/window.h"
#include "hosts/session/host_session.h"
#include "hosts/session/presenter.h"
#include "hosts/speech/espeak_speech.h"

namespace desktop {

namespace {

constexpr float kActiveFrame = 1.0f / 60;  // frame step while something moves
constexpr float kIdleTick = 0.25f;         // engine tick while nothing changes
constexpr float kStayActive = 1.0f;        // seconds of 60 Hz frames after a change
constexpr float kMaxFrame = 0.1f;          // longest frame time handed to the engine
constexpr float kCaretBlink = 0.53f;

using Clock = std::chrono::steady_clock;

float seconds(Clock::duration d) { return std::chrono::duration<float>(d).count(); }

class Loop {
 public:
  Loop(Window& window, host::HostSession& session, Toast& toast, BrowserUrlOpener& urls)
      : window_(window), session_(session), toast_(toast), urls_(urls), last_(Clock::now()), lastChange_(last_) {}

  // Runs until the window closes or the app quits; a fault that escapes a
  // turn ends the run, and its message is returned.
  std::optional<std::string> run() {
    SDL_StartTextInput();
    bool going = true;
    std::optional<std::string> fault;
    while (going && !fault) {
      fault = session_.guard([&] {
        const Collected c = collect();
        if (c.quit) {
          going = false;
          return;
        }
        runFrame(c.input);
        if (session_.quitRequested()) {
          going = false;
          return;
        }
        present(c.resized);
      });
    }
    SDL_StopTextInput();
    return fault;
  }

 private:
  // SDL holds the screensaver off for its windows unless told otherwise: on
  // while a reading page wants the screen on, allowed everywhere else.
  void holdScreenOn(bool hold) {
    if (screenHeld_ == hold) return;
    screenHeld_ = hold;
    if (hold)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  std::optional<SDL_FingerID> firstFinger_, secondFinger_;

  struct Collected {
    host::HostInput input;
    bool quit = false;
    bool resized = false;  // the window changed size or must be drawn again
  };

  // Waits for input or the next timer and turns the window's events into
  // the session's input.
  Collected collect() {
    const eng::Engine& engine = session_.engine();
    const Clock::time_point now = Clock::now();
    const bool active =
        seconds(now - lastChange_) < kStayActive || pointerHeld_ || toast_.visible(now) || engine.hasPendingInput();
    float wait = (active ? kActiveFrame : kIdleTick) - seconds(now - last_);
    if (engine.focusedField()) {
      const float phase = std::fmod(static_cast<float>(engine.time()), kCaretBlink);
      wait = std::min(wait, kCaretBlink - phase);
    }
    SDL_Event ev;
    bool gotEvent = SDL_WaitEventTimeout(&ev, std::max(0, static_cast<int>(wait * 1000))) != 0;

    // The canvas follows the window's shape before this frame's input is
    // mapped onto it.
    fit_ = window_.fit(session_.wideCanvas());
    if (!(fit_.canvas == session_.canvas())) session_.setCanvas(fit_.canvas);
    holdScreenOn(session_.keepScreenOn());
    auto at = [&](int x, int y) { return window_.toCanvas(x, y, fit_); };
    Collected c;
    eng::FrameInput& in = c.input.events;
    for (; gotEvent; gotEvent = SDL_PollEvent(&ev) != 0) {
      switch (ev.type) {
        case SDL_QUIT: c.quit = true; break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED)
            c.resized = true;
          if (ev.window.event == SDL_WINDOWEVENT_LEAVE) in.pointer.push_back({eng::PointerEvent::Kind::Leave, {}});
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (ev.button.button == SDL_BUTTON_LEFT) {
            pointerHeld_ = ev.type == SDL_MOUSEBUTTONDOWN;
            in.pointer.push_back({pointerHeld_ ? eng::PointerEvent::Kind::Down : eng::PointerEvent::Kind::Up,
                                  at(ev.button.x, ev.button.y)});
          }
          break;
        case SDL_MOUSEMOTION:
          // A touch moves only while down; its mouse twin moving before the
          // press is no hover.
          if (ev.motion.which != SDL_TOUCH_MOUSEID || pointerHeld_)
            in.pointer.push_back({eng::PointerEvent::Kind::Move, at(ev.motion.x, ev.motion.y)});
          break;
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          const auto notches =
              static_cast<float>(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y);
          // Ctrl + wheel sizes the text, as in a browser.
          if ((SDL_GetModState() & KMOD_CTRL) != 0) {
            in.zoomSteps += notches;
            break;
          }
          in.wheel += notches;
          in.wheelPos = at(mx, my);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(ev.tfinger, in); break;
        case SDL_TEXTINPUT: in.typed += ev.text.text; break;
        case SDL_KEYDOWN: key(ev.key.keysym, c.input); break;
        default: break;
      }
    }
    return c;
  }

  // The first finger reaches the app as SDL's mouse twin of it; a second
  // one, while the first is down, as the second finger of a pinch.
  void finger(const SDL_TouchFingerEvent& f, eng::FrameInput& in) {
    if (f.type == SDL_FINGERDOWN && !firstFinger_) {
      firstFinger_ = f.fingerId;
      return;
    }
    if (f.type == SDL_FINGERUP && firstFinger_ == f.fingerId) {
      firstFinger_.reset();
      return;
    }
    if (f.type == SDL_FINGERDOWN && !secondFinger_) secondFinger_ = f.fingerId;
    if (secondFinger_ != f.fingerId) return;
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(win, &w, &h);
    const eng::Vec2 p = window_.toCanvas(static_cast<int>(f.x * static_cast<float>(w)),
                                         static_cast<int>(f.y * static_cast<float>(h)), fit_);
    const auto kind = f.type == SDL_FINGERDOWN ? eng::PointerEvent::Kind::Down
                      : f.type == SDL_FINGERUP ? eng::PointerEvent::Kind::Up
                                               : eng::PointerEvent::Kind::Move;
    in.pointer.push_back({kind, p, 1});
    if (f.type == SDL_FINGERUP) secondFinger_.reset();
  }

  // Keys go to the engine, which gives them to a focused field first.
  static void key(const SDL_Keysym& k, host::HostInput& input) {
    std::vector<eng::Key>& keys = input.events.keys;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    // Ctrl + plus / minus / zero size the text.
    if ((k.mod & KMOD_CTRL) != 0) {
      switch (k.sym) {
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: input.events.zoomSteps += 1; return;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: input.events.zoomSteps -= 1; return;
        case SDLK_0:
        case SDLK_KP_0: input.events.zoomReset = true; return;
        default: break;
      }
    }
    switch (k.sym) {
      case SDLK_ESCAPE:
      case SDLK_AC_BACK: keys.push_back(eng::Key::Back); break;
      case SDLK_BACKSPACE: keys.push_back(eng::Key::Backspace); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: keys.push_back(eng::Key::Enter); break;
      case SDLK_LEFT: keys.push_back(eng::Key::Left); break;
      case SDLK_RIGHT: keys.push_back(eng::Key::Right); break;
      case SDLK_UP: keys.push_back(eng::Key::Up); break;
      case SDLK_DOWN: keys.push_back(eng::Key::Down); break;
      case SDLK_PAGEDOWN: keys.push_back(eng::Key::PageDown); break;
      case SDLK_PAGEUP: keys.push_back(eng::Key::PageUp); break;
      case SDLK_HOME: keys.push_back(eng::Key::Home); break;
      case SDLK_END: keys.push_back(eng::Key::End); break;
      // In a field the blank also comes as typed text; the engine drops this key there.
      case SDLK_SPACE: keys.push_back(shift ? eng::Key::ShiftSpace : eng::Key::Space); break;
      case SDLK_v:
        // A paste arrives as typed text: the field cuts it to its limit.
        if (ctrl && SDL_HasClipboardText())
          if (char* text = SDL_GetClipboardText()) {
            input.events.typed += text;
            SDL_free(text);
          }
        break;
      default: break;
    }
  }

  // Time spent asleep goes into a frame of its own, so the frame that
  // carries the input (and the animations it starts) gets a normal step.
  void runFrame(const host::HostInput& input) {
    const Clock::time_point now = Clock::now();
    float elapsed = seconds(now - last_);
    last_ = now;
    const bool hasInput = !input.empty();
    if (hasInput && elapsed > 2 * kActiveFrame) {
      session_.frame(elapsed - kActiveFrame, {}, kIdleTick * 2);
      elapsed = kActiveFrame;
    }
    session_.frame(elapsed, input, hasInput ? kMaxFrame : kIdleTick * 2);
    urls_.reap();
  }

  // Draws what changed and shows it: only the changed rectangles go to the
  // window's texture.
  void present(bool resized) {
    const eng::Engine& engine = session_.engine();
    const Clock::time_point now = Clock::now();
    const bool caretOn = std::fmod(static_cast<float>(engine.time()), 2 * kCaretBlink) < kCaretBlink;
    std::optional<host::ToastOnScreen> toast;
    // The fade in sixteen steps: a step, not every frame, lays it again.
    if (toast_.visible(now)) toast = host::ToastOnScreen{toast_.message(), std::ceil(toast_.opacity(now) * 16) / 16};
    const std::vector<eng::render::IRect>& changed = presenter_.present(session_, fit_.scale, caretOn, toast);
    if (changed.empty() && !resized && presented_) return;
    window_.present(presenter_.frame(), fit_, session_.pageBackground(), resized || !presented_ ? nullptr : &changed);
    presented_ = true;
    // A caret blink alone does not keep the loop at full rate.
    if (engine.visualVersion() != lastVersion_ || !(toast == shownToast_)) lastChange_ = now;
    lastVersion_ = engine.visualVersion();
    shownToast_ = toast;
  }

  Window& window_;
  host::HostSession& session_;
  Toast& toast_;
  BrowserUrlOpener& urls_;
  Clock::time_point last_;
  Clock::time_point lastChange_;
  uint64_t lastVersion_ = 0;
  bool pointerHeld_ = false;
  std::optional<bool> screenHeld_;  // the screensaver held off, as last told to SDL
  Fit fit_;
  host::Presenter presenter_;  // the app drawn by damage, with the overlays
  std::optional<host::ToastOnScreen> shownToast_;
  bool presented_ = false;
};

}  // namespace

int runDesktop(const DesktopOptions& options) {
  host::SessionOptions so;
  if (auto problem = host::SessionSettings::read(std::getenv, so.settings)) {
    std::cerr << "josue: " << *problem << '\n';
    return kExitStartup;
  }
  std::unique_ptr<Window> window = Window::open(options.program, options.windowWidth, options.windowHeight);
  if (!window) return kExitNoDisplay;

  Toast toast;
  auto notify = [&toast](const std::string& m) { toast.show(m, Clock::now()); };
  ClipboardShareSheet share(notify);
  SdlClipboard clipboard;
  BrowserUrlOpener urls(options.app.settings.storeHost, notify);
  host::HostServices services;
  services.share = &share;
  services.clipboard = &clipboard;
  services.urls = &urls;
  services.notice = notify;
  std::string problem;
  services.diagnostics = diagnosticsSink(std::getenv("JOSUE_DIAGNOSTICS"), std::cerr, &problem);
  // Reading aloud: eSpeak NG on its worker, heard through SDL's audio. Both
  // outlive the session below.
  SdlAudio sound;
  speech::EspeakSpeech voice(sound, {}, services.diagnostics);
  services.speech = &voice;
  if (!problem.empty()) std::cerr << "josue: " << problem << '\n';
  so.app = options.app;
  so.startPage = options.startPage;
  std::unique_ptr<host::HostSession> session;
  try {
    session = std::make_unique<host::HostSession>(std::move(so), std::move(services));
  } catch (const std::exception& e) {
    std::cerr << "josue: " << e.what() << '\n';
    return kExitStartup;
  }
  if (const std::optional<std::string> fault = Loop(*window, *session, toast, urls).run()) {
    std::cerr << "josue: the app stopped after a fault: " << *fault << '\n';
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace desktop
