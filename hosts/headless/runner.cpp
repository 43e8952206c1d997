/*
 * Turns command-line arguments into a headless run and gives back its exit status. parseArgs fills
 * and checks the Options; run then reads the script, opens the output files, wires the recording
 * services to them and starts a session. From there a script is played line by line through a
 * ScriptPlayer, or, when a monkey seed is set, playMonkey hands runMonkey a factory that builds a
 * session on demand. The services hold pointers and references to locals of run, so these must
 * outlive every session.
 */
#include "hosts/headless/runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/text/number.h"
#include "hosts/headless/monkey.h"
#include "hosts/headless/recorders.h"
#include "hosts/headless/script_player.h"
#include "hosts/session/host_session.h"
#include "hosts/session/shape.h"
#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"

namespace headless {

// The text repeats facts that live in code: the canvas range in parseArgs's message and status 3
// from playMonkey. Change them together.
const char* const kUsage =
    "usage: josue --headless --script FILE [--page NAME] [--content DIR] [--version BLIVRE|TB|ALM1911]\n"
    "             [--prefs FILE] [--fps N] [--out DIR] [--shuffle SEED] [--canvas 800xH]\n"
    "             [--screen WxH] [--prefers-dark] [--reduced-motion]\n"
    "       josue --monkey SEED [--events N] [--stop-at I] [--trace] [--page NAME] [--content DIR] ...\n"
    "The monkey plays N seeded random events (default 10000), checking the app's\n"
    "invariants after every frame; a fault prints its seed and event index and ends\n"
    "the run with status 3. --stop-at I replays up to event I and prints it; --trace\n"
    "prints every event. It keeps its preferences in a fresh directory of its own\n"
    "(starting from a copy of --prefs FILE when given).\n"
    "--canvas runs at the shape of a taller phone: 800 wide, H from 1280 (the\n"
    "default) to 1867 (21:9); script coordinates are canvas units of that shape.\n"
    "--screen gives each page the canvas a window of W x H pixels gives it: a\n"
    "reading page on a screen wider than tall reads across it (1280 tall).\n"
    "--prefers-dark and --reduced-motion run as on a system set to a dark look\n"
    "and to less motion (the command \"system\" changes them while running).\n"
    "The simulated ad service takes JOSUE_ADS_DELAY (seconds a load takes, default 2)\n"
    "and JOSUE_ADS_FAIL (banner, interstitial or all: those loads fail). While an\n"
    "interstitial is shown it takes every tap; its close control is the 96 x 96\n"
    "square in the top right corner (e.g. tap 752 48). The command \"ads\" prints\n"
    "what the service shows.\n";

// Returns the first problem found as a message, or nullopt when the arguments are good. On a
// problem, the options before it are already stored in `o`. An option given twice keeps its last
// value.
std::optional<std::string> parseArgs(const std::vector<std::string>& args, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps `i` onto the value, so the loop does not read it as an option. `a` stays bound to the
    // option's own name, which the tests below still need. The next argument is taken whatever it
    // looks like, even one that starts with dashes.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      (void)what;
      return args[++i];
    };
    if (a == "--headless") continue;
    if (a == "--trace") {
      o.trace = true;
      continue;
    }
    if (a == "--prefers-dark" || a == "--reduced-motion") {
      (a == "--prefers-dark" ? o.prefersDark : o.reducedMotion) = true;
      continue;
    }
    std::optional<std::string> v;
    if (a == "--script" || a == "--page" || a == "--content" || a == "--prefs" || a == "--out" || a == "--fps" ||
        a == "--version" || a == "--shuffle" || a == "--monkey" || a == "--events" || a == "--stop-at" ||
        a == "--canvas" || a == "--screen") {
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
    if (a == "--canvas") {
      eng::Vec2 c;
      if (!host::parseCanvas(v->c_str(), c)) return "--canvas needs 800xH with H from 1280 to 1867";
      o.canvasHeight = c.y;
    }
    if (a == "--screen") {
      const size_t by = v->find('x');
      // For "1280x720", `by` is 4, giving 1280 and 720. With no x in the value, `h` is nullopt and
      // the check below refuses it.
      const auto w = eng::parseInt32(v->substr(0, by == std::string::npos ? 0 : by));
      const auto h = by == std::string::npos ? std::nullopt : eng::parseInt32(v->substr(by + 1));
      if (!w || !h || *w < 100 || *h < 100 || *w > 10000 || *h > 10000)
        return "--screen needs WxH, each from 100 to 10000 pixels";
      o.screen = std::make_pair(*w, *h);
    }
    if (a == "--shuffle") {
      auto n = eng::parseInt32(*v);
      if (!n || *n < 0) return "--shuffle needs a seed of 0 or more";
      o.shuffleSeed = static_cast<uint32_t>(*n);
    }
    if (a == "--monkey") {
      auto n = eng::parseInt32(*v);
      if (!n || *n < 0) return "--monkey needs a seed of 0 or more";
      o.monkeySeed = static_cast<uint32_t>(*n);
    }
    if (a == "--events" || a == "--stop-at") {
      auto n = eng::parseInt32(*v);
      if (!n || *n < 0) return a + " needs a whole number of 0 or more";
      if (a == "--events")
        o.monkeyEvents = *n;
      else
        o.stopAt = *n;
    }
  }
  // Rules between options are checked only after the loop, so their order on the command line does
  // not matter. The test is whether a seed was given, not its value: --monkey 0 is a monkey run
  // too.
  if (o.monkeySeed) {
    if (!o.script.empty() || o.scriptText) return "--monkey plays no script";
    return std::nullopt;
  }
  if (o.stopAt || o.trace) return "--stop-at and --trace are for --monkey";
  if (o.script.empty() && !o.scriptText) return "--script FILE is required";
  return std::nullopt;
}

namespace {

// The monkey's preferences: a fresh directory of its own, so that a seed
// replays from the same store; removed when the run ends.
class PrivatePrefs {
 public:
  PrivatePrefs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "josue-monkey-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    // On failure `dir_` stays empty, made() is false and errno holds the reason for the caller.
    if (::mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~PrivatePrefs() {
    // The error_code form reports a failed removal here instead of throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  PrivatePrefs(const PrivatePrefs&) = delete;
  PrivatePrefs& operator=(const PrivatePrefs&) = delete;
  bool made() const { return !dir_.empty(); }
  std::filesystem::path file() const { return dir_ / "prefs.json"; }

 private:
  std::filesystem::path dir_;
};

// Builds the start of the replay command. A frame rate of 60 and the minimum canvas height are
// left out as defaults: with only --fps 30 given, the result is "josue --fps 30".
std::string replayPrefix(const Options& o) {
  std::string s = "josue";
  if (o.page) s += " --page " + *o.page;
  if (o.content) s += " --content " + *o.content;
  if (o.version) s += " --version " + *o.version;
  if (o.prefs) s += " --prefs " + *o.prefs;
  if (o.fps != 60) s += " --fps " + std::to_string(o.fps);
  if (o.canvasHeight != host::kMinCanvasHeight)
    s += " --canvas 800x" + std::to_string(static_cast<int>(o.canvasHeight));
  return s;
}

// Returns 0 when the run held, 3 when runMonkey reports a failure and 1 when it could not be set
// up or threw. `prefs` lives until the return, so its directory outlasts the sessions that
// runMonkey makes.
int playMonkey(const Options& o, host::SessionOptions so, const host::HostServices& services, std::ostream& out,
               std::ostream& err) {
  PrivatePrefs prefs;
  if (!prefs.made()) {
    err << "josue: cannot make a directory for the monkey's preferences: " << std::strerror(errno) << '\n';
    return 1;
  }
  // The monkey works on a copy, so the file named by --prefs is not changed and a replay can start
  // from the same contents. It is copied once, before the run, so restarts within the run do not
  // reset it.
  if (o.prefs) {
    std::error_code ec;
    std::filesystem::copy_file(*o.prefs, prefs.file(), ec);
    if (ec) {
      err << *o.prefs << ": cannot copy the preferences: " << ec.message() << '\n';
      return 1;
    }
  }
  so.app.prefsPath = prefs.file().string();
  MonkeyOptions mo;
  mo.seed = *o.monkeySeed;
  mo.events = o.monkeyEvents;
  mo.stopAt = o.stopAt;
  mo.trace = o.trace;
  mo.fps = o.fps;
  mo.replay = replayPrefix(o);
  // The session takes its options and services by move, so each call makes fresh copies and leaves
  // `so` and `services` fit for the next restart. Capturing by reference holds because `make` is
  // used only during the runMonkey call below.
  const SessionMaker make = [&](host::LineSink tap, uint32_t shuffle, const std::string& files) {
    host::SessionOptions each = so;
    each.app.shuffleSeed = shuffle;
    each.app.settings.filesDir = files;
    host::HostServices with = services;
    // Each diagnostics line goes first to the sink already set, if there is one, then to the
    // monkey's tap.
    with.diagnostics = [own = services.diagnostics, tap = std::move(tap)](const std::string& line) {
      if (own) own(line);
      tap(line);
    };
    return std::make_unique<host::HostSession>(std::move(each), std::move(with));
  };
  try {
    return runMonkey(mo, make, out).failure ? 3 : 0;
  } catch (const std::exception& e) {
    err << "josue: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

// Status 0 means the run finished, 1 that it could not be set up, 2 that a script line failed and
// 3 that the monkey found a failure.
int run(const Options& o, std::ostream& out, std::ostream& err) {
  std::string scriptText;
  // Script text given directly wins over a file. A file is read whole before the output files are
  // opened, since opening truncates them: an unreadable script leaves earlier output as it was.
  if (o.scriptText) {
    scriptText = *o.scriptText;
  } else if (!o.monkeySeed) {
    std::ifstream in(o.script);
    if (!in) {
      err << o.script << ": cannot read the script\n";
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    scriptText = ss.str();
  }

  // Without --out these stay closed, and writing to a closed LineFile does nothing, so the
  // services below are wired the same way in both cases.
  LineFile logFile, diagFile, shareFile, urlFile, adsFile, clipboardFile, noticeFile;
  if (o.out) {
    std::error_code ec;
    std::filesystem::create_directories(*o.out, ec);
    if (ec) {
      err << *o.out << ": cannot create the output directory: " << ec.message() << '\n';
      return 1;
    }
    std::filesystem::path d(*o.out);
    const std::pair<LineFile*, const char*> files[] = {
        {&logFile, "log.txt"}, {&diagFile, "diagnostics.txt"},    {&shareFile, "shares.txt"},  {&urlFile, "urls.txt"},
        {&adsFile, "ads.txt"}, {&clipboardFile, "clipboard.txt"}, {&noticeFile, "notices.txt"}};
    for (const auto& [file, name] : files) {
      if (!file->open((d / name).string())) {
        err << (d / name).string() << ": cannot create the output file: " << std::strerror(errno) << '\n';
        return 1;
      }
    }
  }
  host::SessionOptions so;
  if (auto problem = host::SessionSettings::read(std::getenv, so.settings)) {
    err << "josue: " << *problem << '\n';
    return 1;
  }
  // What the voice says goes to speech.wav, and when each verse and word
  // starts to speech.txt, in --out.
  const std::filesystem::path outDir = o.out ? std::filesystem::path(*o.out) : std::filesystem::path();
  speech::RecordedAudio sound(o.out ? (outDir / "speech.wav").string() : std::string(),
                              o.out ? (outDir / "speech.txt").string() : std::string());
  speech::EspeakSpeech voice(sound, {}, [&diagFile](const std::string& l) { diagFile.write(l); });
  RecordingShareSheet share(shareFile);
  RecordingUrlOpener urls(urlFile);
  RecordingClipboard clipboard(clipboardFile);
  host::HostServices services;
  services.share = &share;
  services.clipboard = &clipboard;
  services.notice = [&noticeFile](const std::string& m) { noticeFile.write(m); };
  services.urls = &urls;
  services.appLog = [&logFile](const std::string& l) { logFile.write(l); };
  services.diagnostics = [&diagFile](const std::string& l) { diagFile.write(l); };
  // Calls come from the main thread only; the line file needs no lock.
  services.adCalls = [&adsFile](const std::string& l) { adsFile.write(l); };
  services.speech = &voice;
  // The voice is asked to work ahead over this span before the sound advances by the same seconds.
  services.soundClock = [&sound, &voice](double seconds) {
    voice.makeAhead(seconds);
    sound.advance(seconds);
  };
  so.app.contentDir = o.content;
  if (o.version) so.app.version = *o.version;
  so.app.prefsPath = o.prefs;
  so.app.shuffleSeed = o.shuffleSeed;
  so.app.systemDark = o.prefersDark;
  so.app.reducedMotion = o.reducedMotion;
  so.startPage = o.page.value_or(app::App::kFirstPage);
  so.canvas = {host::kCanvasWidth, o.canvasHeight};
  // Leaves before a session is made here, as playMonkey sets its own preferences path and builds
  // its sessions through the factory.
  if (o.monkeySeed) return playMonkey(o, std::move(so), services, out, err);
  // Declared after the services and files it uses, so it is destroyed before them.
  std::unique_ptr<host::HostSession> session;
  try {
    session = std::make_unique<host::HostSession>(std::move(so), std::move(services));
  } catch (const std::exception& e) {
    err << "josue: " << e.what() << '\n';
    return 1;
  }

  ScriptPlayer player(*session, o.fps, out);
  // Set before the first command, so the whole script plays on that screen.
  if (o.screen) player.onScreen(o.screen->first, o.screen->second);
  std::istringstream lines(scriptText);
  std::string line;
  int number = 0;
  const std::string name = o.scriptText ? std::string("script") : o.script;
  while (std::getline(lines, line)) {
    ++number;
    const std::string cmd = ScriptPlayer::stripComment(line);
    if (cmd.empty()) continue;
    try {
      // A Quit thrown from a command is a normal end: the lines after it are not played and the
      // status is 0.
      player.command(cmd);
    } catch (const Quit&) {
      return 0;
    } catch (const ScriptError& e) {
      err << name << ":" << number << ": " << e.what() << '\n';
      return 2;
    } catch (const std::exception& e) {
      // Anything else a command meets ends the run the same way, never with
      // an abort.
      err << name << ":" << number << ": error: " << e.what() << '\n';
      return 2;
    }
  }
  return 0;
}

}  // namespace headless
