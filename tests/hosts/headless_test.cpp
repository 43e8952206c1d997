// The headless host's script language: what runs, what stops a run and how.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/runner.h"
#include "tests/support/app_run.h"

namespace {

using namespace testsupport;

struct ScriptCase {
  const char* what;
  const char* script;
  int status;
  const char* err;  // fragment of the message, "" when none is expected
};

TEST(HeadlessScript, ErrorsStopTheRunWithTheLineAndTheReason) {
  const ScriptCase cases[] = {
      {"comments and blank lines", "# a comment\n\nframes 2 # trailing\nframes 1#tight\npage\n", 0, ""},
      {"unknown command", "frames 1\njump 3\n", 2, "script:2: unknown command \"jump\""},
      {"name not found", "tap Nowhere\n", 2, "no object named \"Nowhere\""},
      {"bad number", "frames x\n", 2, "bad number \"x\""},
      {"negative count", "frames -1\n", 2, "0 or more"},
      {"words after a complete command", "frames 5 6\n", 2, "unexpected \"6\" after frames"},
      {"back takes nothing", "back now\n", 2, "unexpected \"now\""},
      {"ads takes nothing", "ads now\n", 2, "unexpected \"now\" after ads"},
      {"screenshot takes one file", "screenshot a.png b.png\n", 2, "unexpected \"b.png\" after screenshot"},
      {"a missing word", "drag 1 2 3 4\n", 2, "drag needs X1 Y1 X2 Y2 SECONDS"},
      {"screenshot into a missing folder", "screenshot no/such/dir/x.png\n", 2, "screenshot no/such/dir/x.png"},
      {"quitting ends the run", "back\nframes 1\njump\n", 0, ""},
  };
  AppSandbox box;
  for (const ScriptCase& c : cases) {
    RunResult r = box.run(c.script);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
    }
  }
}

TEST(HeadlessScript, WaitRunsWholeFramesForTheTimeAtAnyRate) {
  // The side menu slides 3 units a second from the tick of its click on, so
  // its value counts the frames a wait ran. 1/50 and 1/25 are a hair short as
  // floats; a wait of 0.2 s must still be exactly 0.2 * fps frames.
  AppSandbox box;
  for (int fps : {25, 50, 60, 120}) {
    RunOptions o;
    o.fps = fps;
    RunResult r = box.run("frames 2\ntap ButtonMenu\nwait 0.2\ndump Scrollbarlate\n", o);
    ASSERT_EQ(r.status, 0) << r.err;
    const int waited = static_cast<int>(0.2 * fps + 0.5);
    const double expected = 1.0 - (waited + 1) * 3.0 / fps;
    EXPECT_NEAR(r.object("Scrollbarlate")["value"].get<double>(), expected, 1e-4) << fps << " fps";
  }
}

TEST(HeadlessScript, NamesMayHoldBlanksAndTypeKeepsItsText) {
  AppSandbox box;
  RunOptions o;
  o.page = "pagina1";
  RunResult r = box.run(
      "frames 6\ndump fundo botoes\ntap Buttonprocurar\ntype InputField 7 #x \n"
      "dump InputField\n",
      o);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.object("fundo botoes")["name"], "fundo botoes");
  EXPECT_EQ(r.object("InputField")["inputText"], "7 #x ") << "the blank and the # are typed too";
}

// Typed text may be any bytes; a dump writes what is not UTF-8 as U+FFFD.
TEST(HeadlessScript, DumpsWriteFieldsHoldingInvalidUtf8) {
  AppSandbox box;
  RunResult r = box.run(
      "type InputFieldprocurar a\xff"
      "b\xc3\ndump InputFieldprocurar\nframes 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = r.object("InputFieldprocurar")["inputText"];
  EXPECT_EQ(text.substr(0, 1), "a");
  EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
}

// An output folder another user can write: a link planted at an output
// file's name is not followed; the run refuses to start instead.
TEST(HeadlessOutput, PlantedLinksAreNotFollowed) {
  AppSandbox box;
  const std::filesystem::path out = box.root() / "out";
  std::filesystem::create_directories(out);
  const std::filesystem::path victim = box.root() / "victim";
  writeFile(victim, "precious");
  std::filesystem::create_symlink(victim, out / "log.txt");
  headless::Options o;
  o.scriptText = "frames 2\n";
  o.content = box.contentDir().string();
  o.prefs = box.prefsFile().string();
  o.out = out.string();
  std::ostringstream so, se;
  EXPECT_EQ(headless::run(o, so, se), 1);
  EXPECT_NE(se.str().find("log.txt: cannot create the output file"), std::string::npos) << se.str();
  std::ifstream in(victim);
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "precious");
}

}  // namespace
