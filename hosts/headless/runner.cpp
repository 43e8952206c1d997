#include "hosts/headless/runner.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "engine/text/number.h"
#include "hosts/sim/overlay.h"
#include "engine/render/renderer.h"
#include "engine/text/utf8.h"
#include "hosts/headless/dump.h"
#include "hosts/headless/recorders.h"
#include "hosts/sim/ad_service.h"

namespace headless {

const char* const kUsage =
    "usage: josue --headless --script FILE [--page NAME] [--content DIR] [--version BLIVRE|TB]\n"
    "             [--prefs FILE] [--fps N] [--out DIR] [--shuffle SEED]\n"
    "The simulated ad service takes JOSUE_ADS_DELAY (seconds a load takes, default 2)\n"
    "and JOSUE_ADS_FAIL (banner, interstitial or all: those loads fail). While an\n"
    "interstitial is shown it takes every tap; its close control is the 96 x 96\n"
    "square in the top right corner (e.g. tap 752 48). The command \"ads\" prints\n"
    "what the service shows.\n";

namespace {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Quit {};

class Session {
 public:
  Session(app::App& app, sim::SimulatedAdService& ads, int fps, std::ostream& out)
      : app_(app), e_(app.engine()), ads_(ads), out_(out) {
    dt_ = static_cast<float>(1.0 / fps);
  }

  void command(const std::string& line) {
    std::string verb;
    std::istringstream in(line);
    in >> verb;
    if (verb == "frames") {
      int n = number(next(in, "a frame count"));
      end(in, verb);
      if (n < 0) throw ScriptError("frames needs a count of 0 or more");
      for (int i = 0; i < n; ++i) frame();
    } else if (verb == "wait") {
      double seconds = decimal(next(in, "seconds"));
      end(in, verb);
      // Frame times are floats: 1/50 s as a float is a hair under 0.02, so
      // compare with a tolerance far below one frame.
      double passed = 0;
      while (passed < seconds - 1e-6) {
        frame();
        passed += dt_;
      }
    } else if (verb == "tap") {
      // "tap X Y" when both words are numbers; otherwise the rest of the
      // line names the object (names may hold blanks, like "fundo botoes").
      std::string a = next(in, "an object name or X Y");
      std::string b, extra;
      if ((in >> b) && !(in >> extra) && isDecimal(a) && isDecimal(b)) {
        tapAt(canvasPoint(decimal(a), decimal(b)));
      } else {
        tapAt(centreOf(restOf(line)));
      }
    } else if (verb == "drag") {
      double x1 = decimal(next(in, "X1")), y1 = decimal(next(in, "Y1"));
      double x2 = decimal(next(in, "X2")), y2 = decimal(next(in, "Y2"));
      double seconds = decimal(next(in, "seconds"));
      end(in, verb);
      drag(canvasPoint(x1, y1), canvasPoint(x2, y2), seconds);
    } else if (verb == "type") {
      // TEXT is the rest of the line after the one blank that follows NAME.
      size_t nameStart = line.find_first_not_of(' ', line.find(' '));
      if (nameStart == std::string::npos) throw ScriptError("type needs NAME TEXT");
      size_t nameEnd = line.find(' ', nameStart);
      std::string name = line.substr(nameStart, nameEnd == std::string::npos ? std::string::npos : nameEnd - nameStart);
      std::string text = nameEnd == std::string::npos ? std::string() : line.substr(nameEnd + 1);
      focus(name);
      for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        eng::text::utf8::next(text, i);
        eng::FrameInput fi;
        fi.typed = text.substr(from, i - from);
        frame(fi);
      }
    } else if (verb == "erase") {
      std::string name = next(in, "an input field name");
      eng::InputField& f = field(name);
      end(in, verb);
      focus(name);
      while (!f.text().empty()) {
        if (e_.focusedField() != &f) throw ScriptError("\"" + name + "\" lost the focus before it was empty");
        eng::FrameInput fi;
        fi.keys.push_back(eng::Key::Backspace);
        frame(fi);
      }
    } else if (verb == "back") {
      end(in, verb);
      eng::FrameInput fi;
      fi.keys.push_back(eng::Key::Back);
      frame(fi);
    } else if (verb == "page") {
      end(in, verb);
      out_ << nlohmann::json{{"page", e_.currentPage()}}.dump() << '\n';
    } else if (verb == "ads") {
      printAds();
    } else if (verb == "dump") {
      next(in, "an object name");
      dumpTree(object(restOf(line)), out_);
    } else if (verb == "screenshot") {
      std::string file = next(in, "a file name");
      // What a window shows: the frame, then the ad service's overlays.
      eng::render::Framebuffer fb;
      eng::render::Renderer().draw(e_, fb, eng::render::DrawOptions{1.0f, false, eng::render::Rgba{16, 16, 16, 255}});
      const sim::OverlayTarget target{fb, e_.fonts(), 1.0f, e_.canvasSize()};
      if (auto banner = ads_.visibleBanner()) sim::drawAdBanner(target, *banner);
      if (ads_.shown()) sim::drawInterstitial(target, ads_.closeControl());
      std::string problem;
      if (!eng::render::writePng(fb, file, &problem)) throw ScriptError("screenshot " + file + ": " + problem);
    } else {
      throw ScriptError("unknown command \"" + verb + "\"");
    }
    out_.flush();
  }

 private:
  static std::string next(std::istringstream& in, const char* what) {
    std::string s;
    if (!(in >> s)) throw ScriptError(std::string("missing ") + what);
    return s;
  }
  static int number(const std::string& s) {
    auto v = eng::parseInt32(s);
    if (!v) throw ScriptError("bad number \"" + s + "\"");
    return *v;
  }
  // A command that takes no more words than it read.
  static void end(std::istringstream& in, const std::string& verb) {
    std::string extra;
    if (in >> extra) throw ScriptError("unexpected \"" + extra + "\" after " + verb);
  }
  // Everything after the command word, without the blanks around it.
  static std::string restOf(const std::string& line) {
    size_t start = line.find_first_not_of(' ', line.find(' '));
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  static bool isDecimal(const std::string& s) {
    try {
      size_t used = 0;
      double d = std::stod(s, &used);
      return used == s.size() && std::isfinite(d);
    } catch (const std::exception&) {
      return false;
    }
  }
  static double decimal(const std::string& s) {
    size_t used = 0;
    double d = 0;
    try {
      d = std::stod(s, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != s.size() || !std::isfinite(d)) throw ScriptError("bad number \"" + s + "\"");
    return d;
  }

  eng::Object& object(const std::string& name) {
    eng::Object* o = e_.tryFind(name);
    if (!o) throw ScriptError("no object named \"" + name + "\" on page \"" + e_.currentPage() + "\"");
    return *o;
  }
  eng::InputField& field(const std::string& name) {
    eng::InputField* f = object(name).tryGet<eng::InputField>();
    if (!f) throw ScriptError("\"" + name + "\" is not an input field");
    return *f;
  }
  // Script coordinates: canvas units, origin top left, y down.
  eng::Vec2 canvasPoint(double x, double y) const {
    return eng::Vec2{static_cast<float>(x), static_cast<float>(e_.canvasSize().y - y)};
  }
  eng::Vec2 centreOf(const std::string& name) {
    eng::WorldRect r = object(name).worldRect();
    return eng::Vec2{(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
  }

  void frame(const eng::FrameInput& in = {}) {
    if (e_.quitRequested()) throw Quit{};
    // A shown interstitial lies over the app and takes the pointer.
    eng::FrameInput forApp = in;
    forApp.pointer.clear();
    for (const eng::PointerEvent& p : in.pointer)
      if (!ads_.handlePointer(p)) forApp.pointer.push_back(p);
    // A close tapped just now has its event on the service's thread; wait
    // for it so the frame that drains posted tasks sees it, run after run.
    ads_.settle();
    e_.frame(dt_, forApp);
    ads_.advance(dt_);
    if (e_.quitRequested()) throw Quit{};
  }
  void printAds() {
    nlohmann::json j;
    auto banner = ads_.visibleBanner();
    if (banner) {
      j["banner"] = {banner->x0, e_.canvasSize().y - banner->y1, banner->x1 - banner->x0, banner->y1 - banner->y0};
    } else {
      j["banner"] = nullptr;
    }
    auto shown = ads_.shown();
    j["interstitial"] = shown ? nlohmann::json("interstitial" + std::to_string(shown->id)) : nlohmann::json(nullptr);
    out_ << nlohmann::json{{"ads", j}}.dump() << '\n';
  }
  void pointer(eng::PointerEvent::Kind k, eng::Vec2 p) {
    eng::FrameInput fi;
    fi.pointer.push_back({k, p});
    frame(fi);
  }
  void tapAt(eng::Vec2 p) {
    pointer(eng::PointerEvent::Kind::Down, p);
    pointer(eng::PointerEvent::Kind::Up, p);
  }
  void focus(const std::string& name) {
    eng::InputField& f = field(name);
    tapAt(centreOf(name));
    if (e_.focusedField() != &f)
      throw ScriptError("a tap on \"" + name + "\" does not reach it (hidden or covered)");
  }
  void drag(eng::Vec2 a, eng::Vec2 b, double seconds) {
    pointer(eng::PointerEvent::Kind::Down, a);
    int steps = std::max(1, static_cast<int>(std::lround(seconds / dt_)));
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      pointer(eng::PointerEvent::Kind::Move, eng::Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    pointer(eng::PointerEvent::Kind::Up, b);
  }

  app::App& app_;
  eng::Engine& e_;
  sim::SimulatedAdService& ads_;
  std::ostream& out_;
  float dt_;
};

std::string stripComment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return {};
  std::string s = line.substr(first);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  // "type" takes its text as written, trailing blanks and '#' included;
  // other lines may end in a comment.
  if (s.rfind("type ", 0) == 0) return s;
  size_t hash = s.find('#');
  if (hash != std::string::npos) s.resize(hash);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The simulated service's settings from the environment; an error message
// for a bad value.
std::optional<std::string> adConfig(sim::SimulatedAdConfig& c) {
  if (const char* d = std::getenv("JOSUE_ADS_DELAY"); d && *d) {
    char* end = nullptr;
    double v = std::strtod(d, &end);
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > 3600)
      return std::string("JOSUE_ADS_DELAY \"") + d + "\" is not a number of seconds from 0 to 3600";
    c.loadDelay = static_cast<float>(v);
  }
  if (const char* f = std::getenv("JOSUE_ADS_FAIL"); f && *f) {
    std::string v = f;
    if (v == "banner") c.failBannerLoads = true;
    else if (v == "interstitial") c.failInterstitialLoads = true;
    else if (v == "all") c.failBannerLoads = c.failInterstitialLoads = true;
    else return "JOSUE_ADS_FAIL \"" + v + "\" is not banner, interstitial or all";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parseArgs(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      (void)what;
      return args[++i];
    };
    if (a == "--headless") continue;
    std::optional<std::string> v;
    if (a == "--script" || a == "--page" || a == "--content" || a == "--prefs" || a == "--out" || a == "--fps" ||
        a == "--version" || a == "--shuffle") {
      v = value(a.c_str());
      if (!v) return a + " needs a value";
    } else {
      return "unknown option \"" + a + "\"";
    }
    if (a == "--script") o.script = *v;
    if (a == "--page") o.page = *v;
    if (a == "--content") o.content = *v;
    if (a == "--prefs") o.prefs = *v;
    if (a == "--out") o.out = *v;
    if (a == "--version") o.version = *v;
    if (a == "--fps") {
      auto n = eng::parseInt32(*v);
      if (!n || *n < 1 || *n > 1000) return "--fps needs a whole number from 1 to 1000";
      o.fps = *n;
    }
    if (a == "--shuffle") {
      auto n = eng::parseInt32(*v);
      if (!n || *n < 0) return "--shuffle needs a seed of 0 or more";
      o.shuffleSeed = static_cast<uint32_t>(*n);
    }
  }
  if (o.script.empty() && !o.scriptText) return "--script FILE is required";
  return std::nullopt;
}

int run(const Options& o, std::ostream& out, std::ostream& err) {
  std::string scriptText;
  if (o.scriptText) {
    scriptText = *o.scriptText;
  } else {
    std::ifstream in(o.script);
    if (!in) {
      err << o.script << ": cannot read the script\n";
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    scriptText = ss.str();
  }

  LineFile logFile, diagFile, shareFile, urlFile, adsFile;
  if (o.out) {
    std::error_code ec;
    std::filesystem::create_directories(*o.out, ec);
    if (ec) {
      err << *o.out << ": cannot create the output directory: " << ec.message() << '\n';
      return 1;
    }
    std::filesystem::path d(*o.out);
    const std::pair<LineFile*, const char*> files[] = {
        {&logFile, "log.txt"}, {&diagFile, "diagnostics.txt"}, {&shareFile, "shares.txt"},
        {&urlFile, "urls.txt"}, {&adsFile, "ads.txt"}};
    for (const auto& [file, name] : files) {
      if (!file->open((d / name).string())) {
        err << (d / name).string() << ": cannot create the output file\n";
        return 1;
      }
    }
  }
  sim::SimulatedAdConfig adsConfig;
  if (auto problem = adConfig(adsConfig)) {
    err << "josue: " << *problem << '\n';
    return 1;
  }
  // Calls come from the main thread only; the line file needs no lock.
  sim::SimulatedAdService ads(adsConfig, [&adsFile](const std::string& l) { adsFile.write(l); });
  RecordingShareSheet share(shareFile);
  RecordingUrlOpener urls(urlFile);

  app::AppOptions ao;
  ao.contentDir = o.content;
  if (o.version) ao.version = *o.version;
  ao.prefsPath = o.prefs;
  ao.shuffleSeed = o.shuffleSeed;
  ao.share = &share;
  ao.urls = &urls;
  ao.ads = &ads;
  std::unique_ptr<app::App> a;
  // Declared after the app, so it runs first on the way out: no closed event
  // reaches the engine once the app is being destroyed.
  sim::AdServiceStopper stopAds(ads);
  try {
    a = std::make_unique<app::App>(ao);
    a->engine().log().setSink([&](const std::string& l) { logFile.write(l); });
    a->engine().diagnostics().setSink([&](const std::string& l) { diagFile.write(l); });
    for (const std::string& l : a->engine().diagnostics().lines()) diagFile.write(l);
    a->start(o.page.value_or(app::App::kFirstPage));
  } catch (const std::exception& e) {
    err << "josue: " << e.what() << '\n';
    return 1;
  }

  Session session(*a, ads, o.fps, out);
  std::istringstream lines(scriptText);
  std::string line;
  int number = 0;
  const std::string name = o.scriptText ? std::string("script") : o.script;
  while (std::getline(lines, line)) {
    ++number;
    std::string cmd = stripComment(line);
    if (cmd.empty()) continue;
    try {
      session.command(cmd);
    } catch (const Quit&) {
      return 0;
    } catch (const ScriptError& e) {
      err << name << ":" << number << ": " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}

}  // namespace headless
