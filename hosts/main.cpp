// josue: the reader app. With --headless it runs a script of user actions
// (tests, screenshots), with --monkey seeded random ones; otherwise it starts the desktop window's program,
// josue-window, beside it.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"
#ifdef JOSUE_WINDOW_PROGRAM
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

#ifdef JOSUE_WINDOW_PROGRAM
// The window is its own program beside this one, so that a headless run
// never loads SDL2 and the libraries it brings. It gets this program's
// name as started, for the messages that tell the user what to run.
int startWindow(char** argv) {
  const std::string argv0 = argv[0] ? argv[0] : "josue";
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path window = (ec ? std::filesystem::path(argv0) : self).parent_path() / JOSUE_WINDOW_PROGRAM;
  std::string started = argv0;
  if (started.find('/') == std::string::npos && !ec) started = self.string();
  argv[0] = started.data();
  ::execv(window.c_str(), argv);
  std::cerr << "josue: cannot start the window program " << window.string() << ": " << std::strerror(errno) << '\n';
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headlessMode = false;
  for (const std::string& a : args)
    if (a == "--headless" || a == "--monkey") headlessMode = true;
  if (headlessMode) {
    headless::Options o;
    if (auto problem = headless::parseArgs(args, o)) {
      std::cerr << "josue: " << *problem << '\n' << headless::kUsage;
      return 2;
    }
    return headless::run(o, std::cout, std::cerr);
  }
#ifdef JOSUE_WINDOW_PROGRAM
  (void)argc;
  return startWindow(argv);
#else
  std::cerr << "josue: this build has no desktop window (SDL2 was not found); run it headless:\n" << headless::kUsage;
  return 2;
#endif
}
