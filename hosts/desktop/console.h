#pragma once
// What the window's host says on the console, and what it keeps off it.
// Header-only and free of SDL so that tests can check it.
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace desktop {

// The video driver to ask SDL for, when the environment does not name one:
// without a reachable Wayland socket SDL would still try Wayland after X11,
// and the Wayland library prints an XDG_RUNTIME_DIR error of its own.
inline std::optional<std::string> videoDriverHint(const char* sdlVideoDriver, const char* waylandDisplay,
                                                  const char* xdgRuntimeDir) {
  auto set = [](const char* v) { return v && *v; };
  if (set(sdlVideoDriver)) return std::nullopt;  // the user's choice stands
  const bool wayland = set(waylandDisplay) && (set(xdgRuntimeDir) || waylandDisplay[0] == '/');
  if (wayland) return std::nullopt;
  return std::string("x11");
}

// The message for a start without a display: what failed, and the two ways
// on, with the binary named as it was started.
inline std::string noDisplayMessage(std::string_view program, std::string_view why, bool waylandSet) {
  std::string m = "josue: no display is available to open the window (" + std::string(why) + ").\n";
  m += "Run the headless demo instead:\n  ";
  m += waylandSet ? "DISPLAY= WAYLAND_DISPLAY= ./run.sh\n" : "DISPLAY= ./run.sh\n";
  m += "or run the app headless with a script of your own:\n  ";
  m += std::string(program) + " --headless --script FILE\n";
  m += "(README.md, section \"Headless mode\", lists the script commands, screenshots included).\n";
  return m;
}

// Where the engine's diagnostics (abandoned steps, some of them expected, as
// on the sibling pages) go: nowhere but their channel unless
// JOSUE_DIAGNOSTICS names a file to append them to, or "-" for the console.
// Null when they stay in the channel; `problem` says why a file cannot be opened.
inline std::function<void(const std::string&)> diagnosticsSink(const char* setting, std::ostream& console,
                                                               std::string* problem = nullptr) {
  if (!setting || !*setting) return {};
  if (std::string_view(setting) == "-")
    return [&console](const std::string& line) { console << "josue: " << line << '\n'; };
  auto file = std::make_shared<std::ofstream>(setting, std::ios::app);
  if (!*file) {
    if (problem) *problem = std::string("cannot write the diagnostics to ") + setting;
    return {};
  }
  return [file](const std::string& line) { *file << line << '\n' << std::flush; };
}

}  // namespace desktop
