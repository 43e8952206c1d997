#include "hosts/headless/script_player.h"

#include <algorithm>
#include <cmath>

#include "hosts/session/shape.h"

#include "app/annotations/exchange_file.h"
#include "engine/core/scroll_glide.h"
#include "engine/platform/json.h"
#include "engine/render/framebuffer.h"
#include "engine/text/number.h"
#include "engine/text/utf8.h"
#include "hosts/headless/dump.h"
#include "hosts/headless/stroke.h"

namespace headless {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> words;
  for (size_t i = 0; i < s.size();) {
    while (i < s.size() && isBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

int count(const std::string& s) {
  auto v = eng::parseInt32(s);
  if (!v) throw ScriptError("bad number \"" + s + "\"");
  return *v;
}

std::optional<double> decimalOf(const std::string& s) {
  try {
    size_t used = 0;
    const double d = std::stod(s, &used);
    if (used == s.size() && std::isfinite(d)) return d;
  } catch (const std::exception&) {}
  return std::nullopt;
}

double decimal(const std::string& s) {
  if (auto d = decimalOf(s)) return *d;
  throw ScriptError("bad number \"" + s + "\"");
}

}  // namespace

const ScriptPlayer::Verb ScriptPlayer::kVerbs[] = {
    {"frames", 1, "a frame count", &ScriptPlayer::frames},
    {"wait", 1, "seconds", &ScriptPlayer::wait},
    {"tap", kRest, "an object name or X Y", &ScriptPlayer::tap},
    {"drag", 5, "X1 Y1 X2 Y2 SECONDS", &ScriptPlayer::drag},
    {"fling", 5, "X1 Y1 X2 Y2 SECONDS", &ScriptPlayer::fling},
    {"type", kRaw, "NAME TEXT", &ScriptPlayer::type},
    {"erase", 1, "an input field name", &ScriptPlayer::erase},
    {"back", 0, "", &ScriptPlayer::back},
    {"key", 1, "a key name", &ScriptPlayer::key},
    {"paste", kRest, "a text", &ScriptPlayer::paste},
    {"wheel", 3, "X Y NOTCHES", &ScriptPlayer::wheel},
    {"pinch", 5, "X Y FROM TO SECONDS", &ScriptPlayer::pinch},
    {"zoom", 1, "a number of steps or reset", &ScriptPlayer::zoom},
    {"system", 1, "dark, light, reduced-motion or full-motion", &ScriptPlayer::system},
    {"page", 0, "", &ScriptPlayer::page},
    {"ads", 0, "", &ScriptPlayer::ads},
    {"dump", kRest, "an object name", &ScriptPlayer::dump},
    {"screenshot", 1, "a file name", &ScriptPlayer::screenshot},
    {"export", kRest, "a file name", &ScriptPlayer::exportAnnotations},
    {"import", kRest, "a file name", &ScriptPlayer::importAnnotations},
};

ScriptPlayer::ScriptPlayer(host::HostSession& session, int fps, std::ostream& out)
    : session_(session), e_(session.engine()), out_(out), dt_(static_cast<float>(1.0 / fps)) {}

std::string ScriptPlayer::stripComment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return {};
  std::string s = line.substr(first);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  // "type" takes its text as written, trailing blanks and '#' included;
  // other lines may end in a comment.
  if (s.rfind("type ", 0) == 0) return s;
  size_t hash = s.find('#');
  if (hash != std::string::npos) s.resize(hash);
  while (!s.empty() && isBlank(s.back())) s.pop_back();
  return s;
}

void ScriptPlayer::command(const std::string& line) {
  size_t verbEnd = 0;
  while (verbEnd < line.size() && !isBlank(line[verbEnd])) ++verbEnd;
  const std::string verb = line.substr(0, verbEnd);
  const Verb* v = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& x) { return verb == x.name; });
  if (v == std::end(kVerbs)) throw ScriptError("unknown command \"" + verb + "\"");

  size_t restStart = verbEnd;
  while (restStart < line.size() && isBlank(line[restStart])) ++restStart;
  std::string rest = line.substr(restStart);
  Words args;
  if (v->words < 0) {
    if (v->words == kRest)
      while (!rest.empty() && isBlank(rest.back())) rest.pop_back();
    if (rest.empty()) throw ScriptError(verb + " needs " + v->needs);
    args.push_back(rest);
  } else {
    args = split(rest);
    if (args.size() < static_cast<size_t>(v->words)) throw ScriptError(verb + " needs " + v->needs);
    if (args.size() > static_cast<size_t>(v->words))
      throw ScriptError("unexpected \"" + args[static_cast<size_t>(v->words)] + "\" after " + verb);
  }
  (this->*(v->run))(args);
  out_.flush();
}

// --- the verbs ------------------------------------------------------------------

void ScriptPlayer::frames(const Words& args) {
  const int n = count(args[0]);
  if (n < 0) throw ScriptError("frames needs a count of 0 or more");
  for (int i = 0; i < n; ++i) frame();
}

void ScriptPlayer::wait(const Words& args) {
  const double seconds = decimal(args[0]);
  // Frame times are floats: 1/50 s as a float is a hair under 0.02, so
  // compare with a tolerance far below one frame.
  double passed = 0;
  while (passed < seconds - 1e-6) {
    frame();
    passed += dt_;
  }
}

void ScriptPlayer::tap(const Words& args) {
  // "tap X Y" when the line is two numbers; otherwise it names the object
  // (names may hold blanks, like "fundo botoes").
  const Words words = split(args[0]);
  if (words.size() == 2) {
    const auto x = decimalOf(words[0]), y = decimalOf(words[1]);
    if (x && y) return tapAt(canvasPoint(*x, *y));
  }
  tapAt(centreOf(args[0]));
}

void ScriptPlayer::drag(const Words& args) { stroke(args, false); }
void ScriptPlayer::fling(const Words& args) { stroke(args, true); }

void ScriptPlayer::stroke(const Words& args, bool fling) {
  const eng::Vec2 a = canvasPoint(decimal(args[0]), decimal(args[1]));
  const eng::Vec2 b = canvasPoint(decimal(args[2]), decimal(args[3]));
  strokeFinger(
      a, b, decimal(args[4]), dt_, fling, [this](eng::PointerEvent::Kind k, eng::Vec2 at) { pointer(k, at); },
      [this] { frame(); });
}

void ScriptPlayer::type(const Words& args) {
  // TEXT is the rest of the line after the one blank that follows NAME.
  const std::string& rest = args[0];
  const size_t nameEnd = rest.find(' ');
  const std::string name = rest.substr(0, nameEnd);
  const std::string text = nameEnd == std::string::npos ? std::string() : rest.substr(nameEnd + 1);
  focus(name);
  for (size_t i = 0; i < text.size();) {
    const size_t from = i;
    eng::text::utf8::next(text, i);
    eng::FrameInput fi;
    fi.typed = text.substr(from, i - from);
    frame(fi);
  }
}

void ScriptPlayer::erase(const Words& args) {
  const std::string& name = args[0];
  eng::InputField& f = field(name);
  focus(name);
  while (!f.text().empty()) {
    if (e_.focusedField() != &f) throw ScriptError("\"" + name + "\" lost the focus before it was empty");
    eng::FrameInput fi;
    fi.keys.push_back(eng::Key::Backspace);
    frame(fi);
  }
}

void ScriptPlayer::back(const Words&) {
  eng::FrameInput fi;
  fi.keys.push_back(eng::Key::Back);
  frame(fi);
}

void ScriptPlayer::key(const Words& args) {
  static const std::pair<const char*, eng::Key> keys[] = {
      {"Back", eng::Key::Back},     {"Backspace", eng::Key::Backspace},
      {"Left", eng::Key::Left},     {"Right", eng::Key::Right},
      {"Up", eng::Key::Up},         {"Down", eng::Key::Down},
      {"PageUp", eng::Key::PageUp}, {"PageDown", eng::Key::PageDown},
      {"Home", eng::Key::Home},     {"End", eng::Key::End},
      {"Space", eng::Key::Space},   {"ShiftSpace", eng::Key::ShiftSpace},
      {"Enter", eng::Key::Enter}};
  for (const auto& [name, k] : keys)
    if (args[0] == name) {
      eng::FrameInput fi;
      fi.keys.push_back(k);
      return frame(fi);
    }
  throw ScriptError("unknown key \"" + args[0] + "\"");
}

// The text, in one frame, into the field that has the focus (as a paste).
void ScriptPlayer::paste(const Words& args) {
  eng::FrameInput fi;
  fi.typed = args[0];
  frame(fi);
}

void ScriptPlayer::wheel(const Words& args) {
  eng::FrameInput fi;
  fi.wheelPos = canvasPoint(decimal(args[0]), decimal(args[1]));
  fi.wheel = static_cast<float>(decimal(args[2]));
  frame(fi);
}

// Two fingers on a level line through X Y, FROM apart at first and TO
// apart at the end, moving apart (or together) at an even pace.
void ScriptPlayer::pinch(const Words& args) {
  const eng::Vec2 c = canvasPoint(decimal(args[0]), decimal(args[1]));
  const double from = decimal(args[2]), to = decimal(args[3]);
  if (from <= 0 || to <= 0) throw ScriptError("pinch needs distances above 0");
  const int steps = std::max(1, static_cast<int>(std::lround(decimal(args[4]) / dt_)));
  auto fingers = [&](double apart, eng::PointerEvent::Kind k) {
    eng::FrameInput fi;
    const auto half = static_cast<float>(apart / 2);
    fi.pointer.push_back({k, {c.x - half, c.y}, 0});
    fi.pointer.push_back({k, {c.x + half, c.y}, 1});
    frame(fi);
  };
  // The first finger lands a frame before the second, as fingers do.
  pointer(eng::PointerEvent::Kind::Down, eng::Vec2{c.x - static_cast<float>(from / 2), c.y});
  eng::FrameInput second;
  second.pointer.push_back({eng::PointerEvent::Kind::Down, {c.x + static_cast<float>(from / 2), c.y}, 1});
  frame(second);
  for (int i = 1; i <= steps; ++i)
    fingers(from + (to - from) * static_cast<double>(i) / steps, eng::PointerEvent::Kind::Move);
  fingers(to, eng::PointerEvent::Kind::Up);
}

// Ctrl + wheel notches or Ctrl + plus / minus presses (positive larger), or
// Ctrl + zero.
void ScriptPlayer::zoom(const Words& args) {
  eng::FrameInput fi;
  if (args[0] == "reset")
    fi.zoomReset = true;
  else
    fi.zoomSteps = static_cast<float>(decimal(args[0]));
  frame(fi);
}

// The system's settings change, as a phone's do while the app runs.
void ScriptPlayer::system(const Words& args) {
  const std::string& look = args[0];
  if (look == "dark" || look == "light")
    e_.setPrefersDark(look == "dark");
  else if (look == "reduced-motion" || look == "full-motion")
    e_.setReducedMotion(look == "reduced-motion");
  else
    throw ScriptError("system needs dark, light, reduced-motion or full-motion");
  frame();
}

void ScriptPlayer::page(const Words&) { out_ << eng::Json({{"page", e_.currentPage()}}).dump() << '\n'; }

void ScriptPlayer::ads(const Words&) {
  // In script coordinates: x, y of the top left corner, width, height.
  const host::AdsOnScreen on = session_.adsOnScreen();
  eng::Json j;  // members in name order, as before
  if (on.banner) {
    const eng::WorldRect& b = *on.banner;
    j["banner"] = {b.x0, session_.canvas().y - b.y1, b.x1 - b.x0, b.y1 - b.y0};
  } else {
    j["banner"] = nullptr;
  }
  j["interstitial"] =
      on.interstitial ? eng::Json("interstitial" + std::to_string(on.interstitial->id)) : eng::Json(nullptr);
  out_ << eng::Json({{"ads", j}}).dump() << '\n';
}

void ScriptPlayer::dump(const Words& args) { dumpTree(object(args[0]), out_); }

void ScriptPlayer::screenshot(const Words& args) {
  // What a window shows: the frame, then the ad service's overlays.
  eng::render::Framebuffer fb;
  session_.drawApp(fb, 1.0f, false);
  session_.drawAds(fb, 1.0f);
  std::string problem;
  if (!eng::render::writePng(fb, args[0], &problem)) throw ScriptError("screenshot " + args[0] + ": " + problem);
}

// The annotations to or from a file, as the page's buttons do in the window;
// what the reader is told goes to the notices, then a frame shows it.
void ScriptPlayer::exportAnnotations(const Words& args) {
  e_.service<app::Notices>()(app::exchange::exportTo(session_.app().annotations(), args[0]));
  frame();
}

void ScriptPlayer::importAnnotations(const Words& args) {
  app::App& a = session_.app();
  e_.service<app::Notices>()(
      app::exchange::importFrom(a.annotations(), args[0], app::exchange::boundsOf(e_.service<app::Texts>())));
  frame();
}

// --- helpers ----------------------------------------------------------------------

eng::Object& ScriptPlayer::object(const std::string& name) {
  eng::Object* o = e_.tryFind(name);
  if (!o) throw ScriptError("no object named \"" + name + "\" on page \"" + e_.currentPage() + "\"");
  return *o;
}

eng::InputField& ScriptPlayer::field(const std::string& name) {
  eng::InputField* f = object(name).tryGet<eng::InputField>();
  if (!f) throw ScriptError("\"" + name + "\" is not an input field");
  return *f;
}

// Script coordinates: canvas units, origin top left, y down.
eng::Vec2 ScriptPlayer::canvasPoint(double x, double y) const {
  return eng::Vec2{static_cast<float>(x), static_cast<float>(session_.canvas().y - y)};
}

eng::Vec2 ScriptPlayer::centreOf(const std::string& name) {
  const eng::WorldRect r = object(name).worldRect();
  return eng::Vec2{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
}

void ScriptPlayer::frame(const eng::FrameInput& in) {
  if (session_.quitRequested()) throw Quit{};
  host::HostInput input;
  input.events = in;
  if (screen_) {
    const eng::Vec2 c = host::shapeFor(screen_->first, screen_->second, session_.wideCanvas()).canvas;
    if (!(c == session_.canvas())) session_.setCanvas(c);
  }
  session_.frame(dt_, input);
  if (session_.quitRequested()) throw Quit{};
  if (frameHook_) frameHook_();
}

void ScriptPlayer::pointer(eng::PointerEvent::Kind k, eng::Vec2 p) {
  eng::FrameInput fi;
  fi.pointer.push_back({k, p});
  frame(fi);
}

void ScriptPlayer::tapAt(eng::Vec2 p) {
  tapFinger(p, [this](eng::PointerEvent::Kind k, eng::Vec2 at) { pointer(k, at); });
}

void ScriptPlayer::focus(const std::string& name) {
  eng::InputField& f = field(name);
  // A field that has the focus already keeps its caret (a tap on a
  // multi-line one would move it).
  if (e_.focusedField() == &f) return;
  tapAt(centreOf(name));
  if (e_.focusedField() != &f) throw ScriptError("a tap on \"" + name + "\" does not reach it (hidden or covered)");
  // The tap put a multi-line field's caret at its middle: typing and
  // erasing go on from the end, as in a one-line field.
  if (f.multiLine) f.caretToEnd();
}

}  // namespace headless
