#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/annotations/spoken.h"
#include "app/state/state.h"
#include "engine/platform/json.h"
#include "engine/platform/paths.h"
#include "engine/render/damage.h"
#include "engine/text/utf8.h"
#include "hosts/sim/overlay.h"
#include "hosts/web/fields.h"
#include "hosts/web/mirror.h"

// Asks the shell for a translation's texts; it calls josue_translation_arrived.
EM_JS(void, josue_js_fetch_translation, (const char* version),
      { Module.josueShell.fetchTranslation(UTF8ToString(version)); });

// Asks the shell for a translation's sibling books (the first visit brings
// Joshua alone); it calls josue_books_arrived.
EM_JS(void, josue_js_fetch_books, (const char* version), { Module.josueShell.fetchBooks(UTF8ToString(version)); });

// Asks the shell for a translation's Joshua (the first visit leaves the
// packed one's for after its first frame); it calls josue_joshua_arrived.
EM_JS(void, josue_js_fetch_joshua, (const char* version), { Module.josueShell.fetchJoshua(UTF8ToString(version)); });
// Asks the shell for the page designs the first visit leaves for later; it
// calls josue_designs_arrived.
EM_JS(void, josue_js_fetch_designs, (), { Module.josueShell.fetchDesigns(); });
// Likewise for the faces the first frame does not draw; josue_faces_arrived.
EM_JS(void, josue_js_fetch_faces, (), { Module.josueShell.fetchFaces(); });

// Whether the site serves a family's faces apart, to be fetched when chosen.
EM_JS(int, josue_js_font_offered, (const char* family),
      { return Module.josueShell.fontOffered(UTF8ToString(family)) ? 1 : 0; });
// Asks the shell for them; it calls josue_font_arrived.
EM_JS(void, josue_js_fetch_font, (const char* family), { Module.josueShell.fetchFont(UTF8ToString(family)); });

namespace web {

namespace {

constexpr double kStayActive = 1.0;  // seconds of animation frames after a change
constexpr double kIdleTick = 0.25;   // engine tick while nothing changes (timers)
constexpr double kMaxFrame = 0.1;    // longest frame time handed to the engine
constexpr double kToastTime = 2.0;
constexpr double kDescribeEvery = 0.05;  // seconds between mirror updates while the screen changes
constexpr double kToastFade = 0.3;
constexpr const char* kBooksNotFetched = "Livro não carregado: verifique a conexão";
constexpr const char* kDesignNotFetched = "Página não carregada: verifique a conexão";
constexpr const char* kWaiting = "Carregando…";
constexpr const char* kContentDir = "/content";  // in the packed file system
constexpr const char* kPagesDir = "/pages";
constexpr const char* kFontsDir = "/fonts";
// Name the pages whose designs, and the faces whose files, the site serves
// apart, one a line.
constexpr const char* kDesignsLaterList = "/pages/later.txt";
constexpr const char* kFacesLaterList = "/fonts/later.txt";

bool inPlace(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A face's file name, as the site names the faces it cuts.
std::string faceFile(std::string_view family, eng::text::Style style) {
  constexpr const char* kSuffix[] = {"", "-Bold", "-Italic", "-BoldItalic"};
  return std::string(family) + kSuffix[static_cast<int>(style) & 3] + ".ttf";
}

std::vector<std::string> linesOf(const char* path) {
  std::vector<std::string> names;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return names;
  std::string text;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    if (nl > at) names.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return names;
}

}  // namespace

WebHost::WebHost(const std::string& startPage, const host::Environment& env)
    : share_([this](const std::string& m) { showToast(m); }), urls_(app::Settings::fromEnvironment().storeHost) {
  host::SessionOptions o;
  o.app.contentDir = kContentDir;
  o.app.pagesDir = kPagesDir;
  // Joshua's text and the designs of pages other than the first come after
  // the first frame (or before the start, for a start on such a page); a
  // page opened sooner waits for them.
  o.app.joshuaAtHand = [](const std::string& version) {
    if (inPlace(std::string(kContentDir) + "/biblias/" + version + "/JOS.json")) return true;
    josue_js_fetch_joshua(version.c_str());
    return false;
  };
  o.app.designsLater = linesOf(kDesignsLaterList);
  // So are the faces the first frame does not draw (the reader's serif).
  if (std::vector<std::string> faces = linesOf(kFacesLaterList); !faces.empty()) {
    o.app.faceLater = [faces](std::string_view family, eng::text::Style style) {
      const std::string file = faceFile(family, style);
      return std::find(faces.begin(), faces.end(), file) != faces.end() &&
             !inPlace(std::string(kFontsDir) + "/" + file);
    };
    o.app.facesAtHand = [faces] {
      for (const std::string& f : faces)
        if (!inPlace(std::string(kFontsDir) + "/" + f)) {
          josue_js_fetch_faces();
          return false;
        }
      return true;
    };
  }
  o.app.designAtHand = [](const std::string& page) {
    if (inPlace(std::string(kPagesDir) + "/" + page + ".json")) return true;
    josue_js_fetch_designs();
    return false;
  };
  o.app.prefsStorage = [] { return std::make_unique<LocalStorageValue>(LocalStorageValue::kPrefsKey); };
  o.app.settingsStorage = [] { return std::make_unique<LocalStorageValue>(LocalStorageValue::kSettingsKey); };
  // The first visit brings one translation; the other's texts are fetched
  // when it is chosen (the shell fetches a stored choice before the start).
  o.app.fetchTranslation = [](const std::string& version) {
    if (eng::paths::exists(eng::paths::join(std::string(kContentDir) + "/biblias", version))) return true;
    josue_js_fetch_translation(version.c_str());
    return false;
  };
  // OpenDyslexic is no part of a first visit: fetched when it is chosen.
  o.app.offersFont = [](const std::string& family) { return josue_js_font_offered(family.c_str()) != 0; };
  o.app.fetchFont = [](const std::string& family) { josue_js_fetch_font(family.c_str()); };
  // The annotations live in the browser's IndexedDB, read before the start.
  o.app.annotationStore = [this](const std::string&) -> std::unique_ptr<eng::AnnotationStore> {
    auto store = std::make_unique<IndexedDbAnnotationStore>();
    store_ = store.get();
    return store;
  };
  // The service worker keeps every translation when the reader asks.
  o.app.offline = &offline_;
  o.app.indexAtFirstSearch = true;
  o.app.designsWhenShown = true;
  o.app.siblingsWhenShown = true;
  // Daniel's and Ecclesiastes' texts come after the first frame; a page of
  // theirs opened sooner waits for them.
  o.app.siblingsAtHand = [](const std::string& version) {
    const std::string dir = eng::paths::join(std::string(kContentDir) + "/biblias", version);
    if (eng::paths::exists(dir + "/DAN.json") && eng::paths::exists(dir + "/ECC.json")) return true;
    josue_js_fetch_books(version.c_str());
    return false;
  };
  o.startPage = startPage;
  if (auto problem = host::SessionSettings::read(env, o.settings)) throw std::runtime_error(*problem);
  // No threads in a page: the ad service's events are delivered on the
  // page's own thread, between frames.
  o.settings.ads.serviceThread = false;
  host::HostServices services;
  services.share = &share_;
  services.urls = &urls_;
  services.clipboard = &clipboard_;
  services.files = &files_;
  services.speech = &speech_;
  services.notice = [this](const std::string& m) { showToast(m); };
  services.diagnostics = [](const std::string& line) { std::fputs(("josue: " + line + "\n").c_str(), stderr); };
  session_ = std::make_unique<host::HostSession>(std::move(o), std::move(services), host::HostSession::Staged{});
}

bool WebHost::startNext() {
  if (session_->startNext()) return true;
  files_.setPost([this](std::function<void()> fn) { session_->engine().post(std::move(fn)); });
  resize(width_, height_);
  return false;
}

WebHost::~WebHost() = default;

void WebHost::showToast(const std::string& message) {
  toast_ = {message, now_ + kToastTime};
  ++toastId_;
}

void WebHost::resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // The canvas takes the screen's shape; a rotation changes it.
  shape_ = host::shapeFor(width_, height_, wide_);
  session_->setCanvas(shape_.canvas);
  resized_ = true;
  describedVersion_ = 0;  // the mirror's places move with the frame
  lastFocus_.clear();     // and so does the HTML input
}

bool WebHost::refit() {
  const bool wide = session_->wideCanvas();
  if (wide == wide_) return false;
  wide_ = wide;
  if (host::shapeFor(width_, height_, wide_).canvas == shape_.canvas) return false;  // a portrait screen
  resize(width_, height_);
  return true;
}

eng::Vec2 WebHost::toCanvas(float x, float y) const { return host::toCanvas(shape_, x, y); }

eng::render::Rgba WebHost::surround() const { return session_->pageBackground(); }

void WebHost::pointer(eng::PointerEvent::Kind kind, float x, float y) {
  if (kind == eng::PointerEvent::Kind::Down) pointerHeld_ = true;
  if (kind == eng::PointerEvent::Kind::Up) pointerHeld_ = false;
  input_.pointer.push_back({kind, toCanvas(x, y)});
}

void WebHost::wheel(float notches, float x, float y) {
  input_.wheel += notches;
  input_.wheelPos = toCanvas(x, y);
}

void WebHost::secondFinger(eng::PointerEvent::Kind kind, float x, float y) {
  input_.pointer.push_back({kind, toCanvas(x, y), 1});
}

void WebHost::zoom(float steps, bool reset) {
  input_.zoomSteps += steps;
  input_.zoomReset = input_.zoomReset || reset;
}

void WebHost::systemLook(bool dark, bool reducedMotion) {
  session_->engine().setPrefersDark(dark);
  session_->engine().setReducedMotion(reducedMotion);
}

void WebHost::textScale(float scale) {
  // A reading of nothing (a hidden page) says nothing; the reader's range
  // keeps any other in bounds.
  if (!std::isfinite(scale) || !(scale > 0)) return;
  session_->engine().setTextScale(scale);
  lastChange_ = now_;
}

// As in the desktop window, every key goes to the engine, which gives it to a
// focused field first and otherwise steps chapters or scrolls.
void WebHost::key(eng::Key k) { input_.keys.push_back(k); }
void WebHost::typed(const std::string& utf8) { input_.typed += utf8; }

void WebHost::fieldText(const std::string& text) {
  eng::InputField* f = session_->engine().focusedField();
  if (f == nullptr) return;
  // From the end, erase back to the common beginning, then type the rest:
  // the field sees what a keyboard would give it (its limits and listeners
  // apply). The caret then goes where the page's box has it (fieldCaret).
  f->caretToEnd();
  const std::string& now = f->text();
  const size_t common = eng::text::utf8::commonStart(now, text);
  input_.keys.insert(input_.keys.end(), eng::text::utf8::count(std::string_view(now).substr(common)),
                     eng::Key::Backspace);
  input_.typed += text.substr(common);
}

void WebHost::blurField() { session_->engine().inputRouter().setFocus(nullptr); }

void WebHost::enter() {
  if (session_->engine().focusedField() != nullptr) pendingEnter_ = true;
}

void WebHost::translationArrived(const std::string& version, const std::string& problem) {
  if (auto diagnostic = session_->app().translations().arrived(version, problem))
    session_->engine().diagnostics().write(*diagnostic);
  lastChange_ = now_;
}

void WebHost::booksArrived(const std::string& version, const std::string& problem) {
  // The pages waiting for them fill in at the next step; one that failed
  // is asked for again when a page wants it.
  if (!problem.empty()) {
    session_->engine().diagnostics().write("the books of " + version + " cannot be fetched: " + problem);
    showToast(kBooksNotFetched);
  }
  lastChange_ = now_;
}

void WebHost::joshuaArrived(const std::string& version, const std::string& problem) {
  // A page waiting for it opens at the next step.
  if (!problem.empty()) fetchFailed("Joshua of " + version, problem, kBooksNotFetched);
  lastChange_ = now_;
}

void WebHost::designsArrived(const std::string& problem) {
  if (!problem.empty()) fetchFailed("the page designs", problem, kDesignNotFetched);
  lastChange_ = now_;
}

void WebHost::facesArrived(const std::string& problem) {
  if (!problem.empty()) fetchFailed("the reading faces", problem, app::comfort::kFontNotFetched);
  lastChange_ = now_;
}

void WebHost::fetchFailed(const std::string& what, const std::string& problem, const char* notice) {
  // Given up now, before a step asks again: the next opening of the page
  // asks once more.
  eng::Engine& e = session_->engine();
  e.diagnostics().write(what + " cannot be fetched: " + problem);
  if (!e.waitingPage()) return;
  e.giveUpWaitingPage();
  waitShown_ = false;
  showToast(notice);
}

void WebHost::showWait() {
  const bool waiting = session_->engine().waitingPage().has_value();
  if (waiting) {
    if (!waitShown_ || toast_.message != kWaiting) showToast(kWaiting);
    toast_.until = now_ + kToastTime;  // for as long as the wait lasts
  } else if (waitShown_ && toast_.message == kWaiting) {
    toast_.until = std::min(toast_.until, now_ + kToastFade);  // the page is in: it fades
  }
  waitShown_ = waiting;
}

void WebHost::fontArrived(const std::string& family, const std::string& problem) {
  session_->app().fontArrived(family, problem);
  lastChange_ = now_;
}

void WebHost::offlineKept(const std::string& problem) {
  offline_.kept(problem);
  lastChange_ = now_;
}

void WebHost::speechEvent(const eng::SpeechEvent& event) {
  speech_.heard(event);
  lastChange_ = now_;
}

void WebHost::speechProblem(const std::string& problem) {
  speech_.setProblem(problem);
  lastChange_ = now_;
}

void WebHost::annotationsReport(int kind, const std::string& detail) {
  if (!store_ || kind < 0 || kind > static_cast<int>(eng::StoreReport::Kind::Problem)) return;
  store_->report({static_cast<eng::StoreReport::Kind>(kind), store_->name() + ": " + detail});
  lastChange_ = now_;
}

void WebHost::annotationsChanged(const std::string& json) {
  if (!store_) return;
  store_->replace(json);
  session_->app().annotations().load();
  lastChange_ = now_;
}

void WebHost::fileChosen(eng::ChosenFile file) {
  files_.chosen(std::move(file));
  lastChange_ = now_;
}

void WebHost::stroke(float x0, float y0, float x1, float y1) {
  pendingStroke_ = Stroke{{x0, y0, x1, y1}, now_};
  lastChange_ = now_;
}

// A stroke waits for the screen to be still (a panel that is still sliding
// in does not yet take a finger), at most a second; over the interstitial,
// which takes every touch, it goes at once.
void WebHost::deliverStroke() {
  if (!pendingStroke_) return;
  if (lastFrameMoved_ && !session_->adsOnScreen().interstitial && now_ - pendingStroke_->since < 1.0) return;
  const auto [x0, y0, x1, y1] = pendingStroke_->at;
  pendingStroke_.reset();
  // Canvas units with y down, as the mirror gives them.
  const float h = session_->canvas().y;
  using Kind = eng::PointerEvent::Kind;
  input_.pointer.push_back({Kind::Down, {x0, h - y0}});
  constexpr int kSteps = 8;
  for (int k = 1; k <= kSteps; ++k)
    input_.pointer.push_back({Kind::Move, {x0 + (x1 - x0) * k / kSteps, h - (y0 + (y1 - y0) * k / kSteps)}});
  input_.pointer.push_back({Kind::Up, {x1, h - y1}});
}

bool WebHost::focusField(const std::string& objectName) {
  eng::Engine& e = session_->engine();
  eng::Object* o = e.tryFind(objectName);
  eng::InputField* f = o ? o->tryGet<eng::InputField>() : nullptr;
  if (f == nullptr) return false;
  if (e.focusedField() != f) e.inputRouter().setFocus(f);
  lastChange_ = now_;
  return true;
}

void WebHost::fieldCaret(int characters) { pendingCaret_ = characters; }

std::optional<float> WebHost::scrollTop() const { return web::scrollTop(session_->engine()); }

void WebHost::scrollTo(float top) {
  eng::Engine& e = session_->engine();
  const auto now = web::scrollTop(e);
  eng::ScrollView* sv = e.inputRouter().firstScrollView();
  if (!now || sv == nullptr) return;
  e.inputRouter().scrollBy(*sv, top - *now);
  lastChange_ = now_;
}

bool WebHost::click(const std::string& objectName) {
  const bool clicked = session_->engine().clickButton(objectName);
  lastChange_ = now_;
  return clicked;
}

void WebHost::prepareFirstFrame(double now) {
  if (last_ >= 0 || !failure_.empty()) return;
  const auto fault = session_->guard([&] {
    now_ = now;
    last_ = now;
    session_->frame(0, {});
    if (refit()) session_->frame(0, {});
    presenter_.present(*session_, shape_.scale, false, std::nullopt);
  });
  if (fault) failure_ = fault->empty() ? std::string("unknown fault") : *fault;
}

int WebHost::guardedStep(double now) {
  if (!failure_.empty()) return kFailed;
  int result = 0;
  if (const auto fault = session_->guard([&] { result = step(now); })) {
    failure_ = fault->empty() ? std::string("unknown fault") : *fault;
    return kFailed;
  }
  return result;
}

int WebHost::step(double now) {
  now_ = now;
  eng::Engine& engine = session_->engine();
  deliverStroke();
  host::HostInput in;
  in.events = std::move(input_);
  const bool hasInput = !in.empty() || pendingEnter_;
  double elapsed = last_ < 0 ? 0 : now - last_;
  last_ = now;
  input_ = {};
  session_->frame(static_cast<float>(elapsed), in, static_cast<float>(hasInput ? kMaxFrame : kIdleTick * 2));
  // A page that reads across a wide screen came or went: it is laid out on
  // its own canvas before it is shown. Input that comes after this frame is
  // mapped onto the new shape.
  if (refit()) session_->frame(0, {});
  // The caret where the page's text box has it, once the text it sent is in.
  if (const int caret = std::exchange(pendingCaret_, -1); caret >= 0) {
    if (eng::InputField* f = engine.focusedField()) {
      f->caretToStart();
      f->moveCaret(caret);
    }
  }
  // Enter after the frame that delivered the field's last text: the engine
  // leaves the field and presses its button, if it has one, as on every host.
  if (std::exchange(pendingEnter_, false)) {
    host::HostInput enter;
    enter.events.keys.push_back(eng::Key::Enter);
    session_->frame(0, enter);
  }
  int result = 0;
  if (session_->quitRequested()) return kQuit;
  showWait();

  // The HTML input overlay shows its own caret; the engine's does not blink.
  const bool toastOn = !toast_.message.empty() && now < toast_.until;
  std::optional<host::ToastOnScreen> toast;
  // The fade in sixteen steps: a step, not every frame, lays it again.
  if (toastOn)
    toast = host::ToastOnScreen{
        toast_.message, static_cast<float>(std::ceil(std::min(1.0, (toast_.until - now) / kToastFade) * 16)) / 16};
  const std::vector<eng::render::IRect>& changed = presenter_.present(*session_, shape_.scale, false, toast);
  if (!changed.empty() || resized_) {
    // Each changed rectangle on its own (the presenter has merged close
    // ones): a button and a toast far apart are two small puts, not the
    // box around both.
    const eng::render::Framebuffer& shown = presenter_.frame();
    const std::vector<eng::render::IRect> all{eng::render::IRect{0, 0, shown.width(), shown.height()}};
    changedRects_.clear();
    for (const eng::render::IRect& r : resized_ ? all : changed)
      changedRects_.insert(changedRects_.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    resized_ = false;
    result |= kDrew;
  }
  lastFrameMoved_ = engine.visualVersion() != lastVersion_;
  if (lastFrameMoved_ || hasInput) lastChange_ = now;
  lastVersion_ = engine.visualVersion();

  if (const std::string f = focusKey(); f != lastFocus_) {
    lastFocus_ = f;
    result |= kFocusMoved;
  }
  // The mirror follows the screen within a few frames; during a scroll
  // only once it rests (the page moves its list with the scroll offset at
  // every frame); an overlay or a toast at once.
  const bool adShown = session_->adsOnScreen().interstitial.has_value();
  const std::optional<float> top = web::scrollTop(engine);
  const bool scrolling = top != lastScrollTop_;
  lastScrollTop_ = top;
  const bool unseen = engine.visualVersion() != describedVersion_;
  if (engine.currentPage() != lastPage_ || toastId_ != describedToast_ || adShown != describedAd_ ||
      (unseen && (now - lastChange_ > 0.15 || (!scrolling && now - describedAt_ > kDescribeEvery)))) {
    describedToast_ = toastId_;
    describedAd_ = adShown;
    describedAt_ = now;
    lastPage_ = engine.currentPage();
    describedVersion_ = engine.visualVersion();
    result |= kScreenChanged;
  }
  if (now - lastChange_ < kStayActive || pointerHeld_ || toastOn || pendingStroke_) result |= kActive;
  return result;
}

int WebHost::idleDelayMs() const {
  // Soon after a change the mirror still has to catch up.
  if (session_->engine().visualVersion() != describedVersion_) return 200;
  return static_cast<int>(kIdleTick * 1000);
}

std::string WebHost::focusKey() const {
  const eng::InputField* f = session_->engine().focusedField();
  if (f == nullptr) return "";
  return focus();
}

std::string WebHost::focus() const {
  const eng::Engine& engine = session_->engine();
  const eng::InputField* f = engine.focusedField();
  if (f == nullptr) return "{}";
  const eng::Object& o = f->object();
  const eng::WorldRect r = o.worldRect();
  const float scale = shape_.scale;
  const float x = static_cast<float>(shape_.x) + r.x0 * scale;
  const float y = static_cast<float>(shape_.y) + (engine.canvasSize().y - r.y1) * scale;
  eng::Json j = {
      {"name", o.name()},
      {"text", f->text()},
      {"numeric", fieldKind(o.name()).numeric},
      {"caret", eng::text::utf8::count(std::string_view(f->text()).substr(0, std::min(f->caret(), f->text().size())))},
      {"label", fieldKind(o.name()).name},
      {"rect", {x, y, (r.x1 - r.x0) * scale, (r.y1 - r.y0) * scale}}};
  return j.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
}

std::string WebHost::describeScreen() const {
  MirrorFacts facts;
  if (session_->engine().currentPage() == "pagina1" && app::state::share2::compartilhamento) {
    facts.selecting = true;
    facts.selected = [](const eng::Object& row) {
      const std::string_view digits = std::string_view(row.name()).substr(row.name().find_first_of("0123456789"));
      const int index = std::atoi(std::string(digits).c_str());
      return app::state::pagina2::compartdict.contains({app::state::pagina2::atualcap, index});
    };
  }
  const eng::Engine& engine = session_->engine();
  facts.annotated = [&engine](const eng::Object& row) { return app::spokenAnnotations(engine, row); };
  if (session_->adsOnScreen().interstitial) facts.adClose = session_->ads().closeControl();
  facts.toast = toast_.message;
  facts.toastId = toastId_;
  return web::describeScreen(session_->engine(), facts);
}

double WebHost::timeFullFrames(int n) {
  // The page's clock ticks in tenths of a millisecond: a frame is timed as
  // its share of the whole batch.
  n = std::max(n, 1);
  const double t = emscripten_get_now();
  for (int i = 0; i < n; ++i) session_->drawApp(timed_, shape_.scale, false);
  return (emscripten_get_now() - t) / n;
}

}  // namespace web
