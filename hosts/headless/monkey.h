#pragma once
// The monkey driver: seeded random user actions on a host session (taps
// anywhere and on the buttons shown, drags, flings, swipes, two-finger
// pinches, the wheel, keys, back, any bytes typed, waits long enough for
// ads, drawing, restarts on the same preferences), with the invariants
// checked after every frame. A run keeps the files it makes (an export to a
// name typed at random) in a scratch folder of its own, removed at its end. The same
// seed gives the same run; a failure names its seed and event index, and a
// run told to stop at that index replays it and prints the event.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "hosts/session/host_session.h"

namespace headless {

struct MonkeyOptions {
  uint32_t seed = 0;
  int64_t events = 10000;
  // Replay: run events 0 .. stopAt, print that last one, stop there.
  std::optional<int64_t> stopAt;
  bool trace = false;  // print every event before it runs
  int fps = 60;
  // The command that repeats this run, for the failure message (the seed,
  // the count and the stop are appended).
  std::string replay = "josue --monkey";
  // A further invariant, checked after every frame like the others. Tests
  // plant a break with it; the app is not changed.
  std::function<std::optional<std::string>(host::HostSession&)> extraCheck;
};

struct MonkeyFailure {
  uint32_t seed = 0;
  int64_t event = 0;
  std::string action;  // the event, as printed
  std::string what;    // what broke
};

struct MonkeyReport {
  int64_t events = 0;  // events run
  uint64_t frames = 0;
  int restarts = 0;  // the app started again (asked, or after it quit)
  // The buttons clicked, each by its caption as then shown (its object's
  // name when it has none).
  std::map<std::string, int> pressed;
  std::optional<MonkeyFailure> failure;
};

// Makes a session of the app on the same content and preferences each time;
// the diagnostics lines go to `diagnostics` as well, the tick order is
// shuffled by `shuffleSeed`, and relative paths the app is given are taken
// from `filesDir` (the run's scratch folder: app::Settings::filesDir).
// Throws when the app cannot start.
using SessionMaker = std::function<std::unique_ptr<host::HostSession>(host::LineSink diagnostics, uint32_t shuffleSeed,
                                                                      const std::string& filesDir)>;

// Runs the events; a failure is printed on `out` with its seed, index and
// the replay command, and the run ends there. A throw from `make` (the app
// cannot start), or a scratch folder that cannot be made, goes to the caller.
MonkeyReport runMonkey(const MonkeyOptions& options, const SessionMaker& make, std::ostream& out);

}  // namespace headless
