#pragma once
// One run of the app on a host without a phone: the app, the simulated ad
// service it talks to, and the frame step every such host takes. A host
// (headless, desktop, web) turns its own events into HostInput, calls
// frame(), draws with drawApp() and drawAds(), and shows the pixels; it
// hands in its services and reads its settings through SessionSettings.
// Nothing here touches a window system, a file or the environment; natively
// it hands the app the SQLite annotation store (hosts/store), which keeps
// its own file beside the preferences.
//
// Threads: every call is for the host's main thread. The ad service's closed
// events run on its own thread and reach the app through the engine's posted
// queue; the session stops that thread before the app goes. A host without
// threads sets settings.ads.serviceThread = false: the events are then
// delivered inside frame(), on the host's thread.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "engine/platform/callback.h"
#include "engine/render/framebuffer.h"
#include "engine/render/renderer.h"
#include "hosts/session/settings.h"
#include "hosts/sim/ad_service.h"

namespace host {

using LineSink = std::function<void(const std::string& line)>;

// What the host provides. Pointers are not owned and must outlive the
// session; an empty sink drops its lines (they stay in the engine's channel).
struct HostServices {
  eng::ShareSheet* share = nullptr;      // null: sharing fails
  eng::Clipboard* clipboard = nullptr;   // null: copying fails
  eng::FileTransfer* files = nullptr;    // null: files go by a typed path
  eng::UrlOpener* urls = nullptr;        // null: opening a link fails
  LineSink appLog;                       // the app's log, line by line
  LineSink diagnostics;                  // the engine's diagnostics, those of start-up included
  LineSink adCalls;                      // every call into the ad service, one line each (main thread)
  LineSink notice;                       // a short message for the user, shown as a toast (main thread)
  eng::SpeechService* speech = nullptr;  // the voice that reads aloud; null: none
  // Told, after each frame, how much host time it took: a voice whose sound
  // is timed by the frames (the headless one) hears that much.
  std::function<void(double seconds)> soundClock;
};

struct SessionOptions {
  // Content, version, preferences, pages, shuffle seed and the app's
  // settings. Its share sheet, URL opener and ad service are the session's:
  // whatever they hold is ignored.
  app::AppOptions app;
  std::string startPage = app::App::kFirstPage;
  SessionSettings settings;  // usually SessionSettings::read(std::getenv, ...)
  // The canvas at start (hosts/session/shape.h); a window host changes it
  // with setCanvas() as the window changes shape.
  eng::Vec2 canvas{800, 1280};
};

// One frame's input, in canvas units (origin bottom left, y up).
struct HostInput {
  eng::FrameInput events;           // pointer, keys, typed text, wheel
  std::vector<std::string> clicks;  // buttons a host key stands for, clicked by name
  float pages = 0;                  // pages to scroll the scroll view in view (+ down)
  bool empty() const { return events.empty() && clicks.empty() && pages == 0; }
};

// What the simulated ad service shows, for drawing and for change checks.
struct AdsOnScreen {
  std::optional<eng::WorldRect> banner;             // the loaded banner's box
  std::optional<eng::InterstitialAd> interstitial;  // the interstitial covering the app
  friend bool operator==(const AdsOnScreen& a, const AdsOnScreen& b) {
    const bool sameShown = a.interstitial.has_value() == b.interstitial.has_value() &&
                           (!a.interstitial || a.interstitial->id == b.interstitial->id);
    return a.banner == b.banner && sameShown;
  }
};

class HostSession {
 public:
  // The backdrop under the canvas, in the app's frame and in a window's bars.
  static constexpr eng::render::Rgba kBackground{16, 16, 16, 255};

  // Builds the app with the host's services and starts it on the start
  // page. Throws app::StartupError (or another std::exception) when it
  // cannot start; the message is for the user.
  HostSession(SessionOptions options, HostServices services);
  // The same start in stages, for a host that yields between them (a
  // phone's page keeps each task short): the app's load stages (see
  // app::App::loadNext), then the start page. Until startNext() has run
  // them all only startNext(), nextStage() and the destructor may be called.
  struct Staged {};
  HostSession(SessionOptions options, HostServices services, Staged);
  // Runs the next stage; whether one remains. Throws as the constructor does.
  bool startNext();
  // The stage startNext() runs next ("texts", "engine", "designs", "page");
  // empty once the session runs.
  std::string_view nextStage() const;
  // Stops the ad service's thread first: no closed event reaches the engine
  // once the app is being destroyed.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // One frame of `seconds` of host time. Pointer events go to the ad service
  // first: a shown interstitial takes them all (a release on its close
  // control closes it). While it shows, keys, typed text, the wheel, clicks
  // and page scrolls are held back from the app. Then the service's pending
  // events are delivered, the engine ticks, and the service's loads advance
  // by `seconds`. The engine's step is at most maxEngineStep (a host that
  // slept long hands it no giant step); the service takes all of `seconds`.
  void frame(float seconds, const HostInput& input = {}, float maxEngineStep = std::numeric_limits<float>::infinity());
  bool quitRequested() const { return app_->engine().quitRequested(); }

  // Runs one turn of a host's loop (its input, frame and drawing). Anything
  // the turn throws has got past every step's own guard, and what the app
  // holds after it is not known: it is written to the diagnostics channel
  // and its message returned, and the host ends the run with that message,
  // as the headless host ends a script. Nothing thrown: nullopt.
  std::optional<std::string> guard(eng::FunctionRef<void()> turn);

  // The app's frame at `scale` device pixels per canvas unit; fb is resized
  // to fit. drawAppIfChanged draws only when something drawn has changed
  // since this session's last draw, and says whether it drew.
  void drawApp(eng::render::Framebuffer& fb, float scale, bool caretVisible);
  bool drawAppIfChanged(eng::render::Framebuffer& fb, float scale, bool caretVisible);
  // Whether drawAppIfChanged would draw into fb now.
  bool appWouldDraw(const eng::render::Framebuffer& fb, float scale, bool caretVisible) const;
  // Where the next draw may move what it drew before (all it reads of fb).
  std::vector<eng::render::IRect> appMovableAreas() const { return renderer_.movableAreas(); }
  // What the last drawApp or drawAppIfChanged drew: the rectangles of the
  // frame it changed, and its counts.
  const std::vector<eng::render::IRect>& lastDamage() const { return renderer_.lastDamage(); }
  const eng::render::DrawStats& lastDrawStats() const { return renderer_.lastStats(); }
  // The banner and the interstitial over a frame of the canvas at `scale`.
  void drawAds(eng::render::Framebuffer& fb, float scale);
  AdsOnScreen adsOnScreen() const;

  eng::Vec2 canvas() const { return app_->engine().canvasSize(); }
  // Whether the page shown reads across a wide screen (shapeFor's `wide`).
  bool wideCanvas() const;
  // Whether the screen should stay on now (a reading page, the reader's
  // choice on the page "Leitura").
  bool keepScreenOn() const;
  // A new canvas size for the app and for the ads laid over it.
  void setCanvas(eng::Vec2 size);
  // The colour of the current page's backdrop (the first opaque image that
  // covers the canvas), for the bars around the canvas in a window of
  // another shape; kBackground when the page has none.
  eng::render::Rgba pageBackground() const;
  eng::Engine& engine() { return app_->engine(); }
  const eng::Engine& engine() const { return app_->engine(); }
  app::App& app() { return *app_; }
  sim::SimulatedAdService& ads() { return ads_; }

 private:
  // The service outlives the app: the app's scripts hold it.
  sim::SimulatedAdService ads_;
  std::unique_ptr<app::App> app_;
  eng::render::Renderer renderer_;
  std::function<void(double seconds)> soundClock_;
  // What the last stage needs, until it has run.
  struct Pending {
    std::string startPage;
    eng::Vec2 canvas;
    LineSink appLog;
    LineSink diagnostics;
  };
  std::optional<Pending> pending_;
};

}  // namespace host
