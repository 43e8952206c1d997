#include "hosts/headless/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "app/annotations/anotacoes.h"
#include "app/annotations/exchange_file.h"
#include "app/annotations/highlight_colours.h"
#include "app/state/texts.h"
#include "engine/core/scroll_glide.h"
#include "engine/render/framebuffer.h"
#include "engine/text/utf8.h"
#include "hosts/headless/invariants.h"
#include "hosts/headless/stroke.h"
#include "hosts/session/presenter.h"

// Present in sanitizer builds only: lets a run that a sanitizer ends still
// say which event it was in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace headless {

namespace {

// splitmix64: small, fast and the same everywhere (the standard library's
// distributions are not), so a seed replays on any build.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  float uniform(double lo, double hi) { return static_cast<float>(lo + (hi - lo) * unit()); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<size_t>(below(static_cast<int>(N)))];
  }

 private:
  uint64_t state_;
};

// The invariant broke, or a step was abandoned that should not be.
struct Broken {
  std::string what;
};
// The app asked to quit: the user starts it again.
struct Quitted {};

std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Bytes as printable ASCII: others as \xNN.
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return '"' + out + '"';
}

std::string utf8(uint32_t cp) {
  std::string s;
  eng::text::utf8::append(s, cp);
  return s;
}

const eng::Key kKeys[] = {eng::Key::Back,  eng::Key::Backspace,  eng::Key::Left,     eng::Key::Right, eng::Key::Up,
                          eng::Key::Down,  eng::Key::PageUp,     eng::Key::PageDown, eng::Key::Home,  eng::Key::End,
                          eng::Key::Space, eng::Key::ShiftSpace, eng::Key::Enter};
const char* const kKeyNames[] = {"Back",     "Backspace", "Left", "Right", "Up",         "Down", "PageUp",
                                 "PageDown", "Home",      "End",  "Space", "ShiftSpace", "Enter"};

// The run's own folder for the files it makes (an export to a name typed at
// random lands here, never in the working folder); removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "josue-monkey-files-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make the monkey's scratch folder: " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What a reader sees on a button: its caption, else (none, or a text too
// long for one, as a verse row's) its object's name.
std::string caption(const eng::Object& button) {
  constexpr size_t kLongest = 40;
  std::string text;
  if (const eng::Text* t = button.tryGetInChildren<eng::Text>())
    text = t->text();
  else if (const eng::RichText* r = button.tryGetInChildren<eng::RichText>())
    text = r->text();
  return text.empty() || text.size() > kLongest ? button.name() : text;
}

class Monkey;
const Monkey* dying = nullptr;  // the run a sanitizer may end, for its last words

class Monkey {
 public:
  Monkey(const MonkeyOptions& o, const SessionMaker& make, std::ostream& out)
      : o_(o),
        make_(make),
        out_(out),
        rng_(0x6A6F737565ull ^ (uint64_t{o.seed} << 20)),
        dt_(static_cast<float>(1.0 / o.fps)) {}

  MonkeyReport run();
  void lastWords() const {
    std::fprintf(stderr, "monkey: seed %u, event %lld (%s) ended the process; replay with: %s\n", o_.seed,
                 static_cast<long long>(index_), action_.c_str(), replay(index_).c_str());
  }

 private:
  void start();
  void restart();
  void event();
  void say(std::string action);
  std::string replay(int64_t index) const {
    return o_.replay + " --monkey " + std::to_string(o_.seed) + " --events " + std::to_string(index + 1) +
           " --stop-at " + std::to_string(index);
  }

  // Frames, each checked.
  void frame(const eng::FrameInput& in = {}, float dt = 0);
  void frame(const host::HostInput& input, float dt = 0);
  void check();
  void checkDamage();
  void pointer(eng::PointerEvent::Kind k, eng::Vec2 p);
  void tapAt(eng::Vec2 p);

  // What the user may aim at: the rects of active objects holding a kind.
  std::vector<eng::WorldRect> targets(eng::ComponentKind kind, eng::ComponentKind orKind) const;
  eng::Vec2 pointIn(const eng::WorldRect& r);
  eng::Vec2 anywhere();
  float wild();
  std::string textUnit();

  // The events.
  void tapButton();
  void tapAnywhere();
  void rawPointer();
  void stroke(bool fling);
  void swipe();
  void pinch();
  void wheel();
  void key();
  void back();
  void type();
  void paste();
  void frames();
  void waitForAds();
  void waitLong();
  void draw();
  void hostAction();
  void reshape();
  void annotate();
  void annotationsPage();
  void tapObject(const std::string& name);
  void checkStoreAgrees();
  void confinePath();

  const MonkeyOptions& o_;
  const SessionMaker& make_;
  ScratchFolder scratch_;
  std::ostream& out_;
  Rng rng_;
  float dt_;
  std::unique_ptr<host::HostSession> session_;
  std::vector<std::string> abandoned_;  // unexpected, since the last check
  RunWatch watch_;
  bool uneven_ = false;      // this event's frames take uneven times
  int32_t stageBefore_ = 0;  // the reader's stage as the frame began
  MonkeyReport report_;
  int64_t index_ = 0;
  std::string action_ = "start";
  eng::render::Framebuffer fb_;
  // The frame as a host shows it, drawn by damage every few frames, and the
  // same frame drawn whole to compare it with.
  host::Presenter presenter_;
  eng::render::Framebuffer whole_;
  std::vector<eng::Annotation> removed_;  // what "Desfazer" would put back, newest last
};

// Frames between two comparisons of the frame drawn by damage with the
// whole frame: the damage of several frames adds up in between.
constexpr int64_t kDamageEvery = 20;

void Monkey::start() {
  abandoned_.clear();
  watch_ = RunWatch();
  stageBefore_ = 0;
  const uint32_t shuffle = static_cast<uint32_t>(o_.seed * 2654435761u + static_cast<uint32_t>(report_.restarts));
  session_ = make_(
      [this](const std::string& line) {
        if (!diagnosticIsExpected(line, stageBefore_)) abandoned_.push_back(line);
      },
      shuffle, scratch_.path().string());
  session_->engine().inputRouter().watchClicks([this](const eng::Object& b) { ++report_.pressed[caption(b)]; });
  check();
}

void Monkey::restart() {
  // What the reader has marked must all be there after the restart.
  const std::vector<eng::Annotation> kept = session_->app().annotations().all();
  const std::vector<eng::HistoryEntry> read = session_->app().annotations().history();
  session_.reset();  // the old run ends (its ad thread stops) before the new one starts
  ++report_.restarts;
  start();
  if (session_->app().annotations().all() != kept)
    throw Broken{"the annotations differ after a restart (" + std::to_string(kept.size()) + " before, " +
                 std::to_string(session_->app().annotations().all().size()) + " after)"};
  if (session_->app().annotations().history() != read)
    throw Broken{"the chapters read differ after a restart (" + std::to_string(read.size()) + " before, " +
                 std::to_string(session_->app().annotations().history().size()) + " after)"};
}

// The reader's annotations changed as the pages that make them do: a
// highlight put or taken away, a note written or emptied, a verse bookmark,
// one deleted and put back by undo; on a verse the book shown has, in any
// text at all (what is kept of control characters and broken bytes is the
// app's to decide). Then the store must hold exactly what the app shows.
void Monkey::annotate() {
  app::Annotations& a = session_->app().annotations();
  const auto& chapters = session_->engine().service<app::Texts>().joshua;
  if (chapters.empty()) return frames();
  const int chapter = rng_.between(1, static_cast<int>(chapters.size()));
  const int verses = static_cast<int>(chapters[static_cast<size_t>(chapter - 1)].size()) - 1;  // the header first
  if (verses < 1) return frames();
  const eng::VerseRef verse{app::Annotations::kBook, chapter, rng_.between(1, verses)};
  switch (rng_.below(6)) {
    case 0: {
      const std::string colour = rng_.chance(20) ? "" : app::kHighlightColours[static_cast<size_t>(rng_.below(5))];
      say("highlight " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse) + " " + escaped(colour));
      a.highlight({verse}, colour);
      break;
    }
    case 1: {
      const std::string text = rng_.chance(25) ? "" : textUnit() + "\n" + textUnit();
      say("note on " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse) + " " + escaped(text));
      a.setNote(verse, text);
      break;
    }
    case 2:
      say("bookmark " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse));
      a.setBookmark(verse, rng_.chance(50) ? "" : textUnit());
      break;
    case 3:
    case 4: {
      if (a.all().empty()) return frames();
      const eng::Annotation pick = a.all()[static_cast<size_t>(rng_.below(static_cast<int>(a.all().size())))];
      say("delete an annotation");
      if (auto gone = a.remove(pick.key)) removed_.push_back(*gone);
      break;
    }
    default: {
      if (removed_.empty()) return frames();
      say("undo a delete");
      // Undo puts back exactly what went, unless the verse got a new one since.
      const eng::Annotation back = removed_.back();
      removed_.pop_back();
      if (!a.find(back.key)) {
        a.restore(back);
        if (!a.find(back.key) || *a.find(back.key) != back) throw Broken{"undo did not restore the annotation exactly"};
      }
      break;
    }
  }
  frame();
  checkStoreAgrees();
}

void Monkey::tapObject(const std::string& name) {
  const eng::WorldRect r = session_->engine().find(name).worldRect();
  tapAt(eng::Vec2{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f});
}

// On the page "Anotações", as a reader uses it: a filter, a deletion and its
// undo, the exchange file written and read back (nothing new comes in), a
// damaged one refused (nothing changes). The page opens first when another
// is shown.
void Monkey::annotationsPage() {
  eng::Engine& e = session_->engine();
  app::Annotations& a = session_->app().annotations();
  if (e.currentPage() != app::anotacoes::kPage) {
    say("open the page \"Anota\u00e7\u00f5es\"");
    e.loadPage(app::anotacoes::kPage);
    frame();
    return checkStoreAgrees();
  }
  const auto cards = [&] {
    std::vector<std::string> names;
    for (const eng::Object* c : e.find("ListaAnotacoes").children())
      if (!c->destroyed()) names.push_back(c->name());
    return names;
  };
  const std::string file = (scratch_.path() / "monkey-exchange.json").string();
  switch (rng_.below(6)) {
    case 0: {
      static const char* const kFilters[] = {"FiltroTodas",      "FiltroDestaques", "FiltroNotas",
                                             "FiltroMarcadores", "FiltroHistorico", "FiltroCortodas",
                                             "FiltroCoramarelo", "FiltroCorverde",  "FiltroCorazul",
                                             "FiltroCorrosa",    "FiltroCorlaranja"};
      const char* f = rng_.pick(kFilters);
      say(std::string("tap the filter ") + f);
      tapObject(f);
      break;
    }
    case 1:
    case 2: {
      std::vector<std::string> names = cards();
      std::erase_if(names, [](const std::string& n) { return !n.starts_with("Anotacao"); });
      if (names.empty()) return frames();
      const std::string card = names[static_cast<size_t>(rng_.below(static_cast<int>(names.size())))];
      // The list scrolls to it first, as a finger would.
      const size_t before = a.all().size();
      say("delete " + card);
      eng::Object& view = e.find("PanelAnotacoes");
      eng::Object& c = e.find(card);
      const eng::WorldRect vr = view.worldRect(), cr = c.worldRect(), content = e.find("ListaAnotacoes").worldRect();
      const float overflow = (content.y1 - content.y0) - (vr.y1 - vr.y0);
      if (overflow > 0)
        view.getInChildren<eng::Scrollbar>().setValue(std::clamp(1 - (content.y1 - cr.y1) / overflow, 0.0f, 1.0f));
      frame();
      tapObject("Apagar" + card);
      if (a.all().size() + 1 != before) throw Broken{"the card's square did not delete its annotation"};
      break;
    }
    case 3: {
      if (!e.find("PanelDesfazer").activeInHierarchy()) return frames();
      const size_t before = a.all().size();
      say("tap \"Desfazer\"");
      tapObject("ButtonDesfazer");
      if (a.all().size() != before + 1) throw Broken{"\"Desfazer\" did not put the annotation back"};
      break;
    }
    case 4: {
      say("export and import again");
      const std::vector<eng::Annotation> before = a.all();
      const std::string out = app::exchange::exportTo(a, file);
      const std::string in = app::exchange::importFrom(a, file, app::exchange::boundsOf(e.service<app::Texts>()));
      std::filesystem::remove(file);
      if (in != app::exchange::importedMessage(0, 0) || a.all() != before)
        throw Broken{"importing what was exported changed something: " + out + "; " + in};
      frame();
      break;
    }
    default: {
      say("import a damaged file");
      const std::vector<eng::Annotation> before = a.all();
      std::string text = app::exchange::write(before);
      text.resize(static_cast<size_t>(rng_.below(static_cast<int>(text.size()))));
      if (rng_.chance(50)) text += textUnit();
      { std::ofstream(file, std::ios::binary) << text; }
      const std::string in = app::exchange::importFrom(a, file, app::exchange::boundsOf(e.service<app::Texts>()));
      std::filesystem::remove(file);
      // Refused, or (cut only after its end) the same file again: nothing changes.
      if (a.all() != before) throw Broken{"a damaged import changed the annotations: " + in};
      frame();
      break;
    }
  }
  checkStoreAgrees();
}

void Monkey::checkStoreAgrees() {
  app::Annotations& a = session_->app().annotations();
  const eng::StoredAnnotations stored = a.store().load();
  if (stored.history != a.history()) throw Broken{"the store's history is not the one the app shows"};
  if (stored.annotations != a.all())
    throw Broken{"the store holds " + std::to_string(stored.annotations.size()) + " annotations, the app shows " +
                 std::to_string(a.all().size())};
}

void Monkey::say(std::string action) {
  action_ = std::move(action);
  if (uneven_) action_ += ", in frames of uneven times";
  if (o_.trace) out_ << "monkey: event " << index_ << ": " << action_ << '\n';
}

void Monkey::check() {
  if (!abandoned_.empty()) throw Broken{"a step was abandoned: " + abandoned_.front()};
  if (auto p = checkInvariants(*session_)) throw Broken{*p};
  if (auto p = checkAnnotationsPage(*session_)) throw Broken{*p};
  if (o_.extraCheck)
    if (auto p = o_.extraCheck(*session_)) throw Broken{*p};
}

void Monkey::checkDamage() {
  constexpr float kScale = 0.5f;
  presenter_.present(*session_, kScale, true, std::nullopt);
  host::Presenter::composeWhole(*session_, kScale, true, std::nullopt, whole_);
  const eng::render::Framebuffer& shown = presenter_.frame();
  if (shown.width() != whole_.width() || shown.height() != whole_.height() ||
      !std::equal(shown.pixels(), shown.pixels() + static_cast<size_t>(shown.width()) * shown.height(),
                  whole_.pixels()))
    throw Broken{"the frame drawn by damage is not the frame drawn whole"};
}

void Monkey::frame(const eng::FrameInput& in, float dt) {
  host::HostInput input;
  input.events = in;
  frame(input, dt);
}

void Monkey::frame(const host::HostInput& input, float dt) {
  // A host's frames are not all alike: none, a hair, a hitch, a stall.
  static const float kUneven[] = {0.0f, 1e-6f, 1.0f / 240, 1.0f / 30, 0.25f, 1.0f};
  if (dt <= 0) dt = uneven_ ? rng_.pick(kUneven) : dt_;
  confinePath();
  stageBefore_ = readerStage();
  const std::string pageBefore = session_->engine().currentPage();
  session_->frame(dt, input);
  // A note or a verse bookmark's label left: what it kept is in the store.
  if ((pageBefore == "nota" || pageBefore == "marcador") && session_->engine().currentPage() != pageBefore) {
    checkStoreAgrees();
  }
  ++report_.frames;
  check();
  if (report_.frames % kDamageEvery == 0) checkDamage();
  // The rows wear their highlights once a frame has run on a laid-out page;
  // the reading and the highlights paint a row in one place, so a row
  // that wears neither for a single frame is a fault.
  if (stageBefore_ == 4) {
    if (const std::optional<std::string> highlights = checkHighlights(*session_)) throw Broken{*highlights};
  }
  if (auto p = watch_.afterFrame(*session_)) throw Broken{*p};
  if (session_->quitRequested()) throw Quitted{};
}

// What a run types on "Anotações" names a file of its own folder: a name
// that would lead out of it (a path with a "/", absolute or not, or a
// "." or ".." alone, as far as the system reads it, up to a NUL) is cut to
// its last part before the app can take it, as if the rest was never typed.
void Monkey::confinePath() {
  eng::Engine& e = session_->engine();
  if (e.currentPage() != app::anotacoes::kPage) return;
  eng::Object* o = e.tryFind("InputFieldarquivo");
  if (!o) return;
  eng::InputField& field = o->get<eng::InputField>();
  const std::string& text = field.text();
  const std::string name = text.substr(0, text.find('\0'));
  if (name.find('/') == std::string::npos && name != "." && name != "..") return;
  std::string last = name.substr(name.rfind('/') + 1);
  if (last == "." || last == "..") last.clear();
  if (o_.trace) out_ << "monkey: the path " << escaped(text) << " is kept to " << escaped(last) << '\n';
  field.setText(last);
}

void Monkey::pointer(eng::PointerEvent::Kind k, eng::Vec2 p) {
  eng::FrameInput fi;
  fi.pointer.push_back({k, p});
  frame(fi);
}

void Monkey::tapAt(eng::Vec2 p) {
  tapFinger(p, [this](eng::PointerEvent::Kind k, eng::Vec2 at) { pointer(k, at); });
}

std::vector<eng::WorldRect> Monkey::targets(eng::ComponentKind kind, eng::ComponentKind orKind) const {
  std::vector<eng::WorldRect> found;
  session_->engine().forEachInOrder([&](const eng::Object& obj) {
    if (obj.destroyed() || !obj.activeInHierarchy()) return;
    const eng::Component* c = obj.tryGet(kind);
    if (!c) c = obj.tryGet(orKind);
    if (!c || !c->enabled()) return;
    if (auto* b = obj.tryGet<eng::Button>(); b && c == b && !b->interactable()) return;
    found.push_back(obj.worldRect());
  });
  return found;
}

eng::Vec2 Monkey::pointIn(const eng::WorldRect& r) {
  // Mostly near the middle, where a finger aims; sometimes anywhere in it.
  if (rng_.chance(60)) return eng::Vec2{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
  return eng::Vec2{rng_.uniform(r.x0, r.x1), rng_.uniform(r.y0, r.y1)};
}

float Monkey::wild() {
  static const float kWild[] = {
      1e6f, -1e6f, 1e30f, -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -0.0f, 1e-30f};
  return rng_.pick(kWild);
}

eng::Vec2 Monkey::anywhere() {
  const eng::Vec2 canvas = session_->canvas();
  const int r = rng_.below(100);
  if (r < 94) return eng::Vec2{rng_.uniform(-20, canvas.x + 20), rng_.uniform(-20, canvas.y + 20)};
  if (r < 97) return eng::Vec2{rng_.chance(50) ? 0.0f : canvas.x, rng_.chance(50) ? 0.0f : canvas.y};
  return eng::Vec2{rng_.chance(50) ? wild() : rng_.uniform(0, canvas.x),
                   rng_.chance(50) ? wild() : rng_.uniform(0, canvas.y)};
}

// One thing typed: digits and signs most (chapter numbers), any character,
// bytes that are not UTF-8, control characters.
std::string Monkey::textUnit() {
  switch (rng_.below(10)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      static const char kChars[] = "0123456789-+ ";
      return std::string(1, kChars[rng_.below(sizeof kChars - 1)]);
    }
    case 4: return std::string(1, static_cast<char>(rng_.between(0x20, 0x7E)));
    case 5: return utf8(static_cast<uint32_t>(rng_.between(0xC0, 0xFF)));
    case 6: {
      uint32_t cp = static_cast<uint32_t>(rng_.between(0x80, 0x10FFFF));
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
      return utf8(cp);
    }
    case 7: {
      static const char* const kBroken[] = {"\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xFF", "\x80"};
      if (rng_.chance(50)) return std::string(1, static_cast<char>(rng_.between(0x80, 0xFF)));
      return rng_.pick(kBroken);
    }
    case 8: return std::string(1, static_cast<char>(rng_.chance(90) ? rng_.between(0, 0x1F) : 0x7F));
    default: {
      static const char* const kNumbers[] = {"2147483647", "2147483648", "-2147483648", " 7 ", "+3", "0", "24", "25"};
      if (rng_.chance(50)) return rng_.pick(kNumbers);
      return std::to_string(rng_.between(-3, 30));
    }
  }
}

// --- the events ------------------------------------------------------------------

void Monkey::tapButton() {
  if (session_->adsOnScreen().interstitial && rng_.chance(50)) {
    const eng::WorldRect r = session_->ads().closeControl();
    const eng::Vec2 p{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    say("tap the interstitial's close control " + number(p.x) + " " + number(p.y));
    return tapAt(p);
  }
  std::vector<eng::WorldRect> buttons = targets(eng::ComponentKind::Button, eng::ComponentKind::Button);
  // Mostly those a finger can reach: the middle on the canvas.
  if (rng_.chance(80)) {
    const eng::Vec2 canvas = session_->canvas();
    std::erase_if(buttons, [&](const eng::WorldRect& r) {
      const float x = (r.x0 + r.x1) * 0.5f, y = (r.y0 + r.y1) * 0.5f;
      return !(x >= 0 && x <= canvas.x && y >= 0 && y <= canvas.y);
    });
  }
  if (buttons.empty()) return tapAnywhere();
  const eng::Vec2 p = pointIn(buttons[static_cast<size_t>(rng_.below(static_cast<int>(buttons.size())))]);
  say("tap a button at " + number(p.x) + " " + number(p.y));
  tapAt(p);
}

void Monkey::tapAnywhere() {
  const eng::Vec2 p = anywhere();
  say("tap " + number(p.x) + " " + number(p.y));
  tapAt(p);
}

// Presses without releases, releases without presses, both in one frame.
void Monkey::rawPointer() {
  using K = eng::PointerEvent::Kind;
  static const K kKinds[] = {K::Down, K::Up, K::Move};
  static const char* const kNames[] = {"press", "release", "move"};
  eng::FrameInput fi;
  std::string what = "pointer";
  const int n = rng_.between(1, 3);
  for (int i = 0; i < n; ++i) {
    const int k = rng_.below(3);
    const eng::Vec2 p = anywhere();
    fi.pointer.push_back({kKinds[k], p});
    what += std::string(" ") + kNames[k] + " " + number(p.x) + " " + number(p.y);
  }
  say(what + " (one frame)");
  frame(fi);
}

void Monkey::stroke(bool fling) {
  const std::vector<eng::WorldRect> scrollables =
      targets(eng::ComponentKind::ScrollView, eng::ComponentKind::Scrollbar);
  const eng::Vec2 a = !scrollables.empty() && rng_.chance(60)
                          ? pointIn(scrollables[static_cast<size_t>(rng_.below(static_cast<int>(scrollables.size())))])
                          : anywhere();
  eng::Vec2 b;
  const int r = rng_.below(100);
  if (r < 85)
    b = eng::Vec2{a.x + rng_.uniform(-300, 300), a.y + rng_.uniform(-1500, 1500)};
  else if (r < 95)
    b = anywhere();
  else
    b = eng::Vec2{rng_.chance(50) ? a.x : wild(), wild()};
  const float seconds = rng_.uniform(0.02, 0.8);
  say(std::string(fling ? "fling " : "drag ") + number(a.x) + " " + number(a.y) + " " + number(b.x) + " " +
      number(b.y) + " " + number(seconds));
  strokeFinger(
      a, b, seconds, dt_, fling, [this](eng::PointerEvent::Kind k, eng::Vec2 at) { pointer(k, at); },
      [this] { frame(); });
}

// Across the text, as a finger swipes between chapters: mostly sideways,
// quick or slow, lifted while moving or at rest.
void Monkey::swipe() {
  const std::vector<eng::WorldRect> scrollables =
      targets(eng::ComponentKind::ScrollView, eng::ComponentKind::ScrollView);
  const eng::Vec2 a = !scrollables.empty() && rng_.chance(85)
                          ? pointIn(scrollables[static_cast<size_t>(rng_.below(static_cast<int>(scrollables.size())))])
                          : anywhere();
  const float across = (rng_.chance(50) ? 1.0f : -1.0f) * rng_.uniform(30, 750);
  const eng::Vec2 b{a.x + across, a.y + rng_.uniform(-90, 90)};
  const float seconds = rng_.uniform(0.03, 0.6);
  const bool fling = rng_.chance(60);
  say(std::string(fling ? "swipe (lifted moving) " : "swipe ") + number(a.x) + " " + number(a.y) + " " + number(b.x) +
      " " + number(b.y) + " " + number(seconds));
  strokeFinger(
      a, b, seconds, dt_, fling, [this](eng::PointerEvent::Kind k, eng::Vec2 at) { pointer(k, at); },
      [this] { frame(); });
}

// Two fingers: the second comes down while the first is held, they move
// apart or together (sometimes one stays put), and lift in either order.
void Monkey::pinch() {
  using K = eng::PointerEvent::Kind;
  const std::vector<eng::WorldRect> scrollables =
      targets(eng::ComponentKind::ScrollView, eng::ComponentKind::ScrollView);
  const eng::Vec2 centre =
      !scrollables.empty() && rng_.chance(80)
          ? pointIn(scrollables[static_cast<size_t>(rng_.below(static_cast<int>(scrollables.size())))])
          : anywhere();
  const float from = rng_.uniform(0, 500);
  const float to = rng_.chance(3) ? wild() : rng_.uniform(0, 900);
  const float angle = rng_.uniform(0, 3.14159265);
  const bool firstStill = rng_.chance(20);
  const bool secondLiftsFirst = rng_.chance(50);
  const int steps = rng_.between(1, 30);
  say("pinch at " + number(centre.x) + " " + number(centre.y) + " from " + number(from) + " apart to " + number(to) +
      " at angle " + number(angle) + " in " + std::to_string(steps) + " moves" +
      (firstStill ? ", one finger still" : "") + (secondLiftsFirst ? ", the second lifted first" : ""));
  const eng::Vec2 along{std::cos(angle) * 0.5f, std::sin(angle) * 0.5f};
  const auto at = [&](float apart, bool second) {
    const float side = second ? apart : -apart;
    return eng::Vec2{centre.x + along.x * side, centre.y + along.y * side};
  };
  const auto once = [this](std::initializer_list<eng::PointerEvent> events) {
    eng::FrameInput fi;
    fi.pointer.assign(events);
    frame(fi);
  };
  once({{K::Down, at(from, false), 0}});
  once({{K::Down, at(from, true), 1}});
  eng::Vec2 first = at(from, false), second = at(from, true);
  for (int i = 1; i <= steps; ++i) {
    const float apart = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    if (!firstStill) first = at(apart, false);
    second = at(apart, true);
    if (firstStill)
      once({{K::Move, second, 1}});
    else
      once({{K::Move, first, 0}, {K::Move, second, 1}});
  }
  if (secondLiftsFirst) {
    once({{K::Up, second, 1}});
    once({{K::Up, first, 0}});
  } else {
    once({{K::Up, first, 0}});
    once({{K::Up, second, 1}});
  }
}

void Monkey::wheel() {
  const std::vector<eng::WorldRect> scrollables =
      targets(eng::ComponentKind::ScrollView, eng::ComponentKind::ScrollView);
  eng::FrameInput fi;
  fi.wheelPos = !scrollables.empty() && rng_.chance(80)
                    ? pointIn(scrollables[static_cast<size_t>(rng_.below(static_cast<int>(scrollables.size())))])
                    : anywhere();
  const int r = rng_.below(100);
  fi.wheel = r < 70 ? static_cast<float>(rng_.between(-5, 5)) : r < 95 ? rng_.uniform(-30, 30) : wild();
  say("wheel " + number(fi.wheelPos.x) + " " + number(fi.wheelPos.y) + " " + number(fi.wheel));
  frame(fi);
}

void Monkey::key() {
  const int k = rng_.below(static_cast<int>(std::size(kKeys)));
  say(std::string("key ") + kKeyNames[k]);
  eng::FrameInput fi;
  fi.keys.push_back(kKeys[k]);
  frame(fi);
}

void Monkey::back() {
  say("back");
  eng::FrameInput fi;
  fi.keys.push_back(eng::Key::Back);
  frame(fi);
}

// Into a field shown (tapped first, as a user does), one thing a frame, and
// sometimes Enter after it.
void Monkey::type() {
  const std::vector<eng::WorldRect> fields = targets(eng::ComponentKind::InputField, eng::ComponentKind::InputField);
  std::vector<std::string> units(static_cast<size_t>(rng_.between(1, 8)));
  std::string text;
  for (std::string& u : units) text += u = textUnit();
  const bool enter = rng_.chance(40);
  const bool aim = !fields.empty() && rng_.chance(85);
  const eng::Vec2 at =
      aim ? pointIn(fields[static_cast<size_t>(rng_.below(static_cast<int>(fields.size())))]) : eng::Vec2{};
  say(std::string("type ") + escaped(text) + (aim ? " into the field at " + number(at.x) + " " + number(at.y) : "") +
      (enter ? ", then Enter" : ""));
  if (aim) tapAt(at);
  for (const std::string& u : units) {
    eng::FrameInput fi;
    fi.typed = u;
    frame(fi);
  }
  if (enter) {
    eng::FrameInput fi;
    fi.keys.push_back(eng::Key::Enter);
    frame(fi);
  }
}

// A whole text in one frame, into whatever has the focus.
void Monkey::paste() {
  std::string text;
  const int n = rng_.between(1, 40);
  for (int i = 0; i < n; ++i) text += textUnit();
  say("paste " + escaped(text));
  eng::FrameInput fi;
  fi.typed = text;
  frame(fi);
}

void Monkey::frames() {
  const int n = rng_.between(1, 30);
  say("frames " + std::to_string(n));
  for (int i = 0; i < n; ++i) frame();
}

// Long enough for an ad to load (two seconds by default).
void Monkey::waitForAds() {
  const float seconds = rng_.uniform(1, 4);
  say("wait " + number(seconds));
  for (float passed = 0; passed < seconds - 1e-6f; passed += dt_) frame();
}

// Past the least time between two interstitials, in one-second frames (the
// app put aside, say); the next chapter change may then show one.
void Monkey::waitLong() {
  const int seconds = rng_.between(500, 520);
  say("wait " + std::to_string(seconds) + " in frames of one second");
  for (int i = 0; i < seconds; ++i) frame(eng::FrameInput{}, 1.0f);
}

void Monkey::draw() {
  static const float kScales[] = {0.25f, 0.5f, 0.5f, 1.0f};
  const float scale = rng_.pick(kScales);
  const bool caret = rng_.chance(50);
  say("draw at scale " + number(scale));
  session_->drawApp(fb_, scale, caret);
  session_->drawAds(fb_, scale);
}

// What a desktop or web host sends besides touches: a button clicked by
// its name (a key bound to it), pages to scroll.
void Monkey::hostAction() {
  host::HostInput input;
  if (rng_.chance(50)) {
    std::vector<std::string> names;
    session_->engine().forEachInOrder([&](const eng::Object& obj) {
      if (obj.tryGet<eng::Button>()) names.push_back(obj.name());
    });
    if (names.empty()) return frames();
    input.clicks.push_back(names[static_cast<size_t>(rng_.below(static_cast<int>(names.size())))]);
    say("click " + escaped(input.clicks.back()) + " by its name");
  } else {
    input.pages = rng_.chance(90) ? static_cast<float>(rng_.between(-3, 3)) : wild();
    say("scroll " + number(input.pages) + " pages");
  }
  frame(input);
}

// The window or the phone changes shape (a rotation, a resize).
void Monkey::reshape() {
  const float height =
      rng_.chance(30) ? (rng_.chance(50) ? 1280.0f : 1867.0f) : static_cast<float>(rng_.between(1280, 1867));
  say("canvas 800x" + number(height));
  session_->setCanvas({800, height});
  frame();
}

void Monkey::event() {
  // Weights per thousand.
  struct Kind {
    int weight;
    void (Monkey::*run)();
  };
  static const Kind kKinds[] = {
      {260, &Monkey::tapButton}, {110, &Monkey::tapAnywhere}, {30, &Monkey::rawPointer}, {120, &Monkey::frames},
      {70, &Monkey::key},        {60, &Monkey::wheel},        {90, &Monkey::type},       {20, &Monkey::paste},
      {15, &Monkey::back},       {25, &Monkey::waitForAds},   {4, &Monkey::waitLong},    {8, &Monkey::draw},
      {20, &Monkey::hostAction}, {3, &Monkey::reshape},       {30, &Monkey::annotate},   {15, &Monkey::annotationsPage},
      {40, &Monkey::swipe},      {25, &Monkey::pinch},
  };
  int total = 120 + 2;  // drags and flings (60 each), restarts (2)
  for (const Kind& k : kKinds) total += k.weight;
  uneven_ = rng_.chance(5);
  int r = rng_.below(total);
  for (const Kind& k : kKinds) {
    if (r < k.weight) return (this->*k.run)();
    r -= k.weight;
  }
  if (r < 60) return stroke(false);
  if (r < 120) return stroke(true);
  say("restart");
  restart();
}

MonkeyReport Monkey::run() {
  dying = this;
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback([] {
      if (dying) dying->lastWords();
    });
  auto fail = [&](const std::string& what) {
    report_.failure = MonkeyFailure{o_.seed, index_, action_, what};
    out_ << "monkey: seed " << o_.seed << ", event " << index_ << " (" << action_ << "): " << what << '\n'
         << "monkey: replay with: " << replay(index_) << '\n';
  };
  try {
    start();
  } catch (const Broken& b) {
    fail(b.what);
  }
  const int64_t end = o_.stopAt ? std::min(o_.events, *o_.stopAt + 1) : o_.events;
  for (; !report_.failure && index_ < end; ++index_) {
    try {
      try {
        event();
      } catch (const Quitted&) {
        restart();
      }
    } catch (const Broken& b) {
      fail(b.what);
    } catch (const std::exception& e) {
      fail(std::string("an exception left the frame: ") + e.what());
    }
    ++report_.events;
  }
  if (!report_.failure) {
    if (o_.stopAt && *o_.stopAt < o_.events)
      out_ << "monkey: stopped after event " << *o_.stopAt << ": " << action_ << '\n';
    out_ << "monkey: seed " << o_.seed << ": " << report_.events << " events, " << report_.frames << " frames, "
         << report_.restarts << " restarts, every invariant held\n";
  }
  out_.flush();
  dying = nullptr;
  return report_;
}

}  // namespace

MonkeyReport runMonkey(const MonkeyOptions& options, const SessionMaker& make, std::ostream& out) {
  Monkey m(options, make, out);
  return m.run();
}

}  // namespace headless
