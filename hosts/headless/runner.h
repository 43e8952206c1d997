#pragma once
// The headless host: runs the app from a script of user actions, at a fixed
// frame time, and records what the app logs, shares and opens. It is also
// the test harness.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace headless {

struct Options {
  std::string script;                     // path of the script file
  std::optional<std::string> scriptText;  // the script itself (tests), instead of a file
  std::optional<std::string> page;
  std::optional<std::string> content;
  std::optional<std::string> prefs;
  std::optional<std::string> out;
  std::optional<std::string> version;
  int fps = 60;
  std::optional<uint32_t> shuffleSeed;
  // The monkey driver instead of a script: its seed, how many events, and
  // the event to replay up to and print.
  std::optional<uint32_t> monkeySeed;
  int64_t monkeyEvents = 10000;
  std::optional<int64_t> stopAt;
  bool trace = false;
  float canvasHeight = 1280;  // --canvas 800xH: a taller phone (1280 to 1867)
  // --screen WxH: the canvas a window of that many pixels gives each page,
  // as the window and the web page shape it (a reading page on a screen
  // wider than tall reads across it); --canvas is then not used.
  std::optional<std::pair<int, int>> screen;
  // The system's look: a dark one preferred, less motion asked for.
  bool prefersDark = false;
  bool reducedMotion = false;
};

// Parses "--headless --script FILE [--page NAME] ..." (or "--monkey SEED"
// instead of the script); returns an error message on bad arguments.
std::optional<std::string> parseArgs(const std::vector<std::string>& args, Options& out);

// 0 when the script ran to its end or the app quit; 2 on a script error
// (unknown command, name not found, bad number); 1 when the app cannot start;
// 3 when the monkey driver found a fault.
int run(const Options& options, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

}  // namespace headless
