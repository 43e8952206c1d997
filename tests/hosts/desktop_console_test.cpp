// The window's console: quiet in normal use, and a no-display message that
// says how to go on.
#include "hosts/desktop/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/test_book.h"

namespace {

using desktop::diagnosticsSink;
using desktop::noDisplayMessage;
using desktop::videoDriverHint;

// A null stands for an unset variable, and an empty one counts the same. No hint is expected when
// the driver is already chosen, or when the Wayland socket has an absolute path or a runtime
// folder to be found in.
TEST(DesktopConsole, WaylandIsTriedOnlyWhenItsSocketCanBeReached) {
  struct Case {
    const char *driver, *wayland, *runtime;
    std::optional<std::string> hint;
  } cases[] = {
      {nullptr, nullptr, nullptr, "x11"},      // X11 only: no Wayland error on the console
      {nullptr, "wayland-0", nullptr, "x11"},  // a relative socket needs XDG_RUNTIME_DIR
      {nullptr, "wayland-0", "/run/user/1000", std::nullopt},
      {nullptr, "/tmp/wayland-0", nullptr, std::nullopt},  // an absolute socket does not
      {"", "", "", "x11"},
      {"wayland", nullptr, nullptr, std::nullopt},  // the user's choice stands
  };
  // Nulls are printed as "-", since a null char pointer must not be streamed.
  for (const Case& c : cases)
    EXPECT_EQ(videoDriverHint(c.driver, c.wayland, c.runtime), c.hint)
        << (c.driver ? c.driver : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.runtime ? c.runtime : "-");
}

// The line breaks in the searched text make sure each command stands alone on an indented line,
// ready to copy, with the binary's path as it was passed in.
TEST(DesktopConsole, NoDisplayNamesTheBinaryAndTheHeadlessDemo) {
  const std::string m = noDisplayMessage("build/release/hosts/josue", "x11 not available", false);
  EXPECT_NE(m.find("(x11 not available)"), std::string::npos) << m;
  EXPECT_NE(m.find("\n  DISPLAY= ./run.sh\n"), std::string::npos) << m;
  EXPECT_NE(m.find("\n  build/release/hosts/josue --headless --script FILE\n"), std::string::npos) << m;
  // With the last argument true, the command must clear WAYLAND_DISPLAY as well as DISPLAY.
  EXPECT_NE(noDisplayMessage("josue", "", true).find("DISPLAY= WAYLAND_DISPLAY= ./run.sh"), std::string::npos);
}

TEST(DesktopConsole, DiagnosticsStayOffTheConsoleUnlessAskedFor) {
  std::ostringstream console;
  // Unset and empty both give an empty sink, which tests as false.
  EXPECT_FALSE(diagnosticsSink(nullptr, console));
  EXPECT_FALSE(diagnosticsSink("", console));

  // "-" selects the console, where each line gets the "josue: " prefix; lines sent to a file do
  // not.
  auto toConsole = diagnosticsSink("-", console);
  ASSERT_TRUE(toConsole);
  toConsole("tick of x abandoned");
  EXPECT_EQ(console.str(), "josue: tick of x abandoned\n");

  testsupport::ScopedTempDir dir;
  const std::string file = (dir.path() / "diagnostics.txt").string();
  // The earlier line is there to tell appending from truncating.
  testsupport::writeFile(file, "earlier\n");
  auto toFile = diagnosticsSink(file.c_str(), console);
  ASSERT_TRUE(toFile);
  toFile("page start of ligado abandoned");
  // The sink is still open while the file is read, so a line must have reached the file by the
  // time the call returns.
  std::ifstream in(file);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "earlier\npage start of ligado abandoned\n") << "appended, line by line";

  std::string problem;
  // A missing folder is not created: the sink comes back empty and the reason goes into problem.
  EXPECT_FALSE(diagnosticsSink((dir.path() / "no/such/dir/d.txt").c_str(), console, &problem));
  EXPECT_NE(problem.find("cannot write the diagnostics"), std::string::npos);
}

}  // namespace
