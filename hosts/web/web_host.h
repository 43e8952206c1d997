#pragma once
// The web host: the app in a browser page. The page's shell (site/js)
// hands it the canvas size and the input as they come, and calls step() when
// the host asked for a frame; the host answers what to show and when it
// wants the next step. It never runs on a timer of its own, so a page with
// nothing changing costs nothing but the rare timer tick.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/framebuffer.h"
#include "hosts/session/host_session.h"
#include "hosts/session/presenter.h"
#include "hosts/session/shape.h"
#include "hosts/web/annotation_store.h"
#include "hosts/web/file_transfer.h"
#include "hosts/web/offline_copy.h"
#include "hosts/web/services.h"
#include "hosts/web/speech.h"

namespace web {

enum StepResult : int {
  kDrew = 1,            // the frame changed: show frame()
  kActive = 2,          // call step() again on the next animation frame
  kQuit = 4,            // the app quit (the home page's back): leave the page
  kFocusMoved = 8,      // the focused field (or its place) changed: see focus()
  kScreenChanged = 16,  // what the screen shows changed: see describeScreen()
  kFailed = 32,         // a frame failed and the app ended: show failure()
};

class WebHost {
 public:
  // env: the page's settings (its URL's query), as a variable lookup.
  // Throws on bad settings; the app itself starts in stages (startNext).
  WebHost(const std::string& startPage, const host::Environment& env);
  ~WebHost();

  // Runs the next stage of the start, each a task of the page's own so that
  // none blocks the page for long; whether one remains. Until none does,
  // nothing else may be called. Throws on a failed start.
  bool startNext();
  // The stage startNext() runs next; empty once the app runs.
  std::string_view nextStage() const { return session_->nextStage(); }

  // The canvas backing store in device pixels.
  void resize(int width, int height);
  // Pointer events in device pixels of the canvas, origin top left.
  void pointer(eng::PointerEvent::Kind kind, float x, float y);
  void wheel(float notches, float x, float y);
  // A second finger (a pinch); Ctrl + wheel or plus / minus (steps) and
  // Ctrl + zero (reset) sizing the text.
  void secondFinger(eng::PointerEvent::Kind kind, float x, float y);
  void zoom(float steps, bool reset);
  // The page's media queries: a dark look preferred, less motion asked for.
  void systemLook(bool dark, bool reducedMotion);
  // The browser's text size over its usual one (its font-size setting).
  void textScale(float scale);
  void key(eng::Key k);
  void typed(const std::string& utf8);
  // The HTML input now holds text: the field follows, as typing would.
  void fieldText(const std::string& text);
  void blurField();
  // Enter in the HTML input: as Enter in the engine's field (it lets go of
  // the focus and presses the field's button, as the chapter field's "Ir").
  void enter();
  // The texts of a translation asked for are in the file system (or, with
  // a problem, could not be fetched).
  void translationArrived(const std::string& version, const std::string& problem);
  // The sibling books of `version` are in the file system (or, with a
  // problem, could not be fetched).
  void booksArrived(const std::string& version, const std::string& problem);
  // A translation's Joshua, or the page designs the first visit leaves for
  // later, are in place (problem empty) or could not be fetched.
  void joshuaArrived(const std::string& version, const std::string& problem);
  void designsArrived(const std::string& problem);
  void facesArrived(const std::string& problem);
  // The faces of a font family asked for are in the fonts folder (or, with
  // a problem, could not be fetched).
  void fontArrived(const std::string& family, const std::string& problem);
  // The page's offline copy answered the ask to keep every translation
  // (empty: all kept; else what failed).
  void offlineKept(const std::string& problem);
  // The browser's voice reported an event of an utterance, or what the
  // device lacks to read aloud.
  void speechEvent(const eng::SpeechEvent& event);
  void speechProblem(const std::string& problem);
  // The annotation store's page side: what became of a write (a
  // StoreReport kind), and the database as another tab left it.
  void annotationsReport(int kind, const std::string& detail);
  void annotationsChanged(const std::string& json);
  // The file the reader chose in the browser's picker.
  void fileChosen(eng::ChosenFile file);
  // A button of the accessible mirror was activated.
  bool click(const std::string& objectName);
  // A finger's stroke the mirror makes for a control the engine has no
  // button for (canvas units, y down; a tap when both ends are the same).
  void stroke(float x0, float y0, float x1, float y1);
  // A field of the mirror took the focus: the app's field takes it too.
  bool focusField(const std::string& objectName);
  // The page's text box moved its caret (characters from the start).
  void fieldCaret(int characters);
  // The first scroll view's offset from its content's top, canvas units;
  // the mirror's list scrolls with it, and a find or a screen reader
  // moving in the list scrolls the app.
  std::optional<float> scrollTop() const;
  void scrollTo(float top);

  // The first frame made ahead, in a task of its own before the step that
  // shows it (a phone's page keeps each task short): the engine's first
  // frame and its drawing, at the canvas's size. The first step then finds
  // it drawn and only shows it. Does nothing once a step has run; a fault
  // ends the app as a failed step does.
  void prepareFirstFrame(double now);
  // Runs one engine frame at time now (seconds); a StepResult bit set.
  int step(double now);
  // Runs step() behind the session's guard: a fault it throws is reported
  // and ends the app, and every later call answers kFailed.
  int guardedStep(double now);
  // What ended the app (after kFailed).
  const std::string& failure() const { return failure_; }
  // Milliseconds until the next step is needed when not active.
  int idleDelayMs() const;
  bool keepScreenOn() const { return session_->keepScreenOn(); }
  float canvasWidth() const { return session_->canvas().x; }

  const eng::render::Framebuffer& frame() const { return presenter_.frame(); }
  // The rectangles of frame() that changed since the last frame shown, as
  // x, y, width, height in its pixels, one after another: all the page
  // puts on its canvas.
  const std::vector<int>& changedRects() const { return changedRects_; }
  int frameX() const { return shape_.x; }
  int frameY() const { return shape_.y; }
  // The colour around the frame where the screen is wider or taller than
  // any phone: the current page's own background.
  eng::render::Rgba surround() const;
  // {"name", "text", "numeric", "label", "rect": [x, y, w, h] device pixels} or {}.
  std::string focus() const;
  std::string describeScreen() const;
  // Milliseconds a full redraw of the current frame takes (the mean of n
  // in a row).
  double timeFullFrames(int n);

 private:
  struct Toast {
    std::string message;
    double until = 0;
  };
  eng::Vec2 toCanvas(float x, float y) const;
  // The canvas takes the shape the page shown asks for; whether it changed.
  bool refit();
  std::string focusKey() const;
  void showToast(const std::string& message);
  void deliverStroke();
  // While a page load waits for what the host brings later, says so.
  void showWait();
  // A fetch failed: a page load waiting gives up, and the page says why.
  void fetchFailed(const std::string& what, const std::string& problem, const char* notice);

  BrowserShareSheet share_;
  BrowserUrlOpener urls_;
  BrowserClipboard clipboard_;
  BrowserFileTransfer files_;
  BrowserSpeech speech_;                       // before the session: the app's scripts hold it
  BrowserOfflineCopy offline_;                 // likewise
  IndexedDbAnnotationStore* store_ = nullptr;  // the app's, made at its start
  std::unique_ptr<host::HostSession> session_;
  host::Presenter presenter_;  // the app drawn by damage, with the overlays
  std::vector<int> changedRects_;
  eng::render::Framebuffer timed_;  // the full frames timed for the benchmarks
  eng::FrameInput input_;
  Toast toast_;
  bool waitShown_ = false;  // "Carregando…" shows for a page load that waits
  int width_ = 800, height_ = 1280;
  host::Shape shape_;
  bool resized_ = true;
  // The page shown reads across a screen wider than tall (the reader and
  // its siblings); the others keep the centred column.
  bool wide_ = false;
  bool pointerHeld_ = false;
  double last_ = -1;
  double lastChange_ = 0;
  double now_ = 0;
  uint64_t lastVersion_ = 0;
  std::string lastFocus_;
  uint64_t describedVersion_ = 0;
  std::string lastPage_;
  bool pendingEnter_ = false;
  int pendingCaret_ = -1;
  struct Stroke {
    std::array<float, 4> at;
    double since = 0;
  };
  std::optional<Stroke> pendingStroke_;
  bool lastFrameMoved_ = false;  // the last frame changed what is drawn
  uint64_t toastId_ = 0, describedToast_ = 0;
  bool describedAd_ = false;
  double describedAt_ = -1;
  std::optional<float> lastScrollTop_;
  std::string failure_;
};

}  // namespace web
