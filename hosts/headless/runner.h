#pragma once
// The headless host: runs the app from a script of user actions, at a fixed
// frame time, and records what the app logs, shares and opens. It is also
// the test harness.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct Options {
  std::string script;                    // path of the script file
  std::optional<std::string> scriptText; // the script itself (tests), instead of a file
  std::optional<std::string> page;
  std::optional<std::string> content;
  std::optional<std::string> prefs;
  std::optional<std::string> out;
  std::optional<std::string> version;
  int fps = 60;
  std::optional<uint32_t> shuffleSeed;
};

// Parses "--headless --script FILE [--page NAME] ..."; returns an error
// message on bad arguments.
std::optional<std::string> parseArgs(const std::vector<std::string>& args, Options& out);

// 0 when the script ran to its end or the app quit; 2 on a script error
// (unknown command, name not found, bad number); 1 when the app cannot start.
int run(const Options& options, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

}  // namespace headless
