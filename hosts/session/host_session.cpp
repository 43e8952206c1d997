/*
 * Joins the app and the simulated ad service into one session that a host steps frame by frame.
 * Construction wires the host's services into the app's options, and the start then runs in
 * stages, the last of which sets the canvas, attaches the sinks and opens the first page. After
 * that, each frame offers pointer events to the ads before the app, then ticks the engine and
 * moves the ads' clock on. Drawing goes through one renderer, with the ads painted over its
 * result.
 */
#include "hosts/session/host_session.h"

#include <algorithm>

#include "app/comfort/screen.h"
#include "hosts/sim/overlay.h"
#ifdef JOSUE_SQLITE_STORE
#include "hosts/store/sqlite_store.h"
#endif

namespace host {

namespace {

sim::SimulatedAdConfig adConfig(const SessionOptions& o) {
  sim::SimulatedAdConfig c = o.settings.ads;
  c.screen = o.canvas;  // the ads lie over the app's canvas
  return c;
}

}  // namespace

// The delegated constructor has finished by the time the stages run, so a stage that throws still
// gets the destructor, and with it the stop of the ad service.
HostSession::HostSession(SessionOptions options, HostServices services)
    : HostSession(std::move(options), std::move(services), Staged{}) {
  while (startNext()) {}
}

HostSession::HostSession(SessionOptions options, HostServices services, Staged)
    : ads_(adConfig(options), std::move(services.adCalls)) {
  options.app.share = services.share;
  options.app.clipboard = services.clipboard;
  options.app.files = services.files;
  options.app.urls = services.urls;
  options.app.ads = &ads_;
  options.app.notice = std::move(services.notice);
  options.app.speech = services.speech;
  soundClock_ = std::move(services.soundClock);
#ifdef JOSUE_SQLITE_STORE
  // Natively the annotations live in SQLite beside the preferences file.
  if (!options.app.annotationStore)
    options.app.annotationStore = [](const std::string& prefsPath) -> std::unique_ptr<eng::AnnotationStore> {
      return std::make_unique<store::SqliteAnnotationStore>(store::SqliteAnnotationStore::besidePrefs(prefsPath));
    };
#endif
  // Only options.app is moved from here; startPage and canvas are separate members and still whole
  // for the next line.
  app_ = std::make_unique<app::App>(std::move(options.app), app::App::Staged{});
  pending_ = Pending{std::move(options.startPage), options.canvas, std::move(services.appLog),
                     std::move(services.diagnostics)};
}

// True means a stage remains, even after the app's last load: with texts, engine and designs to
// load, three calls return true and the fourth opens the page and returns false.
bool HostSession::startNext() {
  if (!pending_) return false;
  if (!app_->nextStage().empty()) {
    app_->loadNext();
    return true;
  }
  Pending p = std::move(*pending_);
  pending_.reset();
  eng::Engine& e = app_->engine();
  e.setCanvasSize(p.canvas);
  if (p.appLog) e.log().setSink(std::move(p.appLog));
  if (p.diagnostics) {
    // Lines written during the earlier stages are replayed first, while p.diagnostics still holds
    // the sink; the move below empties it.
    for (const std::string& line : e.diagnostics().lines()) p.diagnostics(line);
    e.diagnostics().setSink(std::move(p.diagnostics));
  }
  app_->start(p.startPage);
  return false;
}

std::string_view HostSession::nextStage() const {
  if (!pending_) return "";
  const std::string_view app = app_->nextStage();
  return app.empty() ? "page" : app;
}

// Members go in reverse order, app_ before ads_, so without this stop the service would still be
// running while the app is destroyed.
HostSession::~HostSession() { ads_.stop(); }

void HostSession::frame(float seconds, const HostInput& input, float maxEngineStep) {
  eng::Engine& e = app_->engine();
  eng::FrameInput forApp = input.events;
  forApp.pointer.clear();
  // Taken before the pointer loop: when a release there closes the interstitial, this frame still
  // counts as covered and its keys stay from the app.
  const bool covered = ads_.shown().has_value();
  for (const eng::PointerEvent& p : input.events.pointer)
    if (!ads_.handlePointer(p)) forApp.pointer.push_back(p);
  if (covered) {
    // The interstitial covers the app: nothing but its close control is
    // reachable, and the back key, which closes it as on a phone (the closed
    // event follows as for the control).
    if (std::find(input.events.keys.begin(), input.events.keys.end(), eng::Key::Back) != input.events.keys.end())
      ads_.close();
    forApp.keys.clear();
    forApp.typed.clear();
    forApp.wheel = 0;
  } else {
    for (const std::string& name : input.clicks) e.clickButton(name);
    if (input.pages != 0) e.scrollByPages(input.pages);
  }
  // A close tapped just now has its event on the service's thread; wait for
  // it so that the tick that drains posted tasks sees it, run after run.
  ads_.settle();
  // With seconds 2 and maxEngineStep 0.1, the engine steps 0.1 while the ads and the sound clock
  // get the full 2.
  e.frame(std::min(seconds, maxEngineStep), forApp);
  ads_.advance(seconds);
  if (soundClock_) soundClock_(seconds);
}

std::optional<std::string> HostSession::guard(eng::FunctionRef<void()> turn) {
  std::string what;
  try {
    turn();
    return std::nullopt;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception of an unknown kind";
  }
  try {
    app_->engine().diagnostics().write("frame abandoned, the app ends: " + what);
  } catch (...) {
    // The channel's own sink may be what failed; the host still has the message.
  }
  // An exception with an empty message still returns a filled optional, so callers must test for a
  // value, not for text.
  return what;
}

void HostSession::drawApp(eng::render::Framebuffer& fb, float scale, bool caretVisible) {
  renderer_.draw(app_->engine(), fb, eng::render::DrawOptions{scale, caretVisible, kBackground});
}

bool HostSession::drawAppIfChanged(eng::render::Framebuffer& fb, float scale, bool caretVisible) {
  return renderer_.drawIfChanged(app_->engine(), fb, eng::render::DrawOptions{scale, caretVisible, kBackground});
}

bool HostSession::appWouldDraw(const eng::render::Framebuffer& fb, float scale, bool caretVisible) const {
  return renderer_.wouldDraw(app_->engine(), fb, eng::render::DrawOptions{scale, caretVisible, kBackground});
}

// Call it after drawApp, since it paints over what fb holds; the interstitial comes last to lie
// above the banner.
void HostSession::drawAds(eng::render::Framebuffer& fb, float scale) {
  const AdsOnScreen on = adsOnScreen();
  if (!on.banner && !on.interstitial) return;
  const sim::OverlayTarget target{fb, app_->engine().fonts(), scale, canvas()};
  if (on.banner) sim::drawAdBanner(target, *on.banner);
  if (on.interstitial) sim::drawInterstitial(target, ads_.closeControl());
}

void HostSession::setCanvas(eng::Vec2 size) {
  app_->engine().setCanvasSize(size);
  ads_.setScreen(size);
}

eng::render::Rgba HostSession::pageBackground() const {
  const eng::Engine& e = app_->engine();
  const eng::Vec2 c = e.canvasSize();
  std::optional<eng::render::Rgba> found;
  e.forEachInOrder([&](const eng::Object& o) {
    if (found || !o.activeInHierarchy()) return;
    const eng::Image* image = o.tryGet<eng::Image>();
    if (!image || !image->enabled() || image->color().a != 255) return;
    const eng::WorldRect r = o.worldRect();
    // On an 800 x 1280 canvas a box from -10 to 810 across passes if it also spans the height; one
    // ending at 799 does not.
    if (r.x0 <= 0 && r.y0 <= 0 && r.x1 >= c.x && r.y1 >= c.y) {
      const eng::Color k = image->color();
      found = eng::render::Rgba{k.r, k.g, k.b, 255};
    }
  });
  return found.value_or(kBackground);
}

AdsOnScreen HostSession::adsOnScreen() const { return AdsOnScreen{ads_.visibleBanner(), ads_.shown()}; }

bool HostSession::wideCanvas() const { return app::comfort::takesWideCanvas(app_->engine().currentPage()); }

bool HostSession::keepScreenOn() const { return app::comfort::keepsScreenOn(app_->engine()); }

}  // namespace host
