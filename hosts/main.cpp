// josue: the reader app. With --headless it runs a script of user actions
// (tests, screenshots); otherwise it opens the desktop window.
#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headlessMode = false;
  for (const std::string& a : args)
    if (a == "--headless") headlessMode = true;
  if (headlessMode) {
    headless::Options o;
    if (auto problem = headless::parseArgs(args, o)) {
      std::cerr << "josue: " << *problem << '\n' << headless::kUsage;
      return 2;
    }
    return headless::run(o, std::cout, std::cerr);
  }
  std::cerr << "josue: this build has no desktop window; run it headless:\n" << headless::kUsage;
  return 2;
}
