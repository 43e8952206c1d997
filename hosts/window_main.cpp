// josue-window: the reader app in a desktop window (SDL2). The josue
// program starts it for every run that is not headless, so that only this
// program loads SDL2.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/text/number.h"
#include "hosts/desktop/desktop.h"

namespace {

const char* const kWindowUsage =
    "usage: josue [--page NAME] [--content DIR] [--version BLIVRE|TB|ALM1911] [--prefs FILE] [--size WxH]\n"
    "       josue --headless --script FILE ...   (see below)\n";

// The binary as the user can start it again: argv[0] when it holds a path,
// otherwise where the system found it.
std::string programPath(const char* argv0) {
  const std::string a = argv0 ? argv0 : "";
  if (a.find('/') != std::string::npos) return a;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("josue") : self.string();
}

int runWindow(const std::vector<std::string>& args, const char* argv0) {
  desktop::DesktopOptions o;
  o.program = programPath(argv0);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) {
      std::cerr << "josue: unknown option or missing value: " << a << '\n' << kWindowUsage;
      return 2;
    }
    const std::string& v = args[++i];
    if (a == "--page") {
      o.startPage = v;
    } else if (a == "--content") {
      o.app.contentDir = v;
    } else if (a == "--version") {
      o.app.version = v;
    } else if (a == "--prefs") {
      o.app.prefsPath = v;
    } else if (a == "--size") {
      size_t x = v.find('x');
      auto w = eng::parseInt32(v.substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : eng::parseInt32(v.substr(x + 1));
      if (!w || !h || *w < 200 || *h < 300 || *w > 8192 || *h > 8192) {
        std::cerr << "josue: --size needs WIDTHxHEIGHT, e.g. 450x720\n";
        return 2;
      }
      o.windowWidth = *w;
      o.windowHeight = *h;
    } else {
      std::cerr << "josue: unknown option " << a << '\n' << kWindowUsage;
      return 2;
    }
  }
  return desktop::runDesktop(o);
}
}  // namespace

int main(int argc, char** argv) { return runWindow(std::vector<std::string>(argv + 1, argv + argc), argv[0]); }
