// A newcomer's first run: the set-up, finding or fetching the book texts, and
// the headless demo. The scripts run from a copy of the repository (with no
// shared content beside it) against stand-in commands: no network, no root,
// no build.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/headless/runner.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedTempDir;
using testsupport::writeFile;

// A file that cannot be opened gives "", so a command that never ran shows up as a failed search
// in the caller, not as an error here.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts matches that do not overlap, since each search resumes after the last match: "aa" occurs
// twice in "aaaa". `what` must not be empty, or the search would never move on.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The status stays -1 when the command did not exit by itself, for instance when a signal ended
// it, so no expected exit code can match by accident.
struct Shell {
  int status = -1;
  std::string out, err;
};

// A copy of the repository's scripts and a folder of stand-in commands that
// come first on the PATH.
class ScriptBox {
 public:
  // Each box starts from fresh copies, so a test may overwrite or add files without touching the
  // source tree. A copy that fails throws, which ends the test before any script runs.
  ScriptBox() {
    const fs::path src(JOSUE_SOURCE_DIR);
    fs::create_directories(repo() / "tools");
    fs::copy_file(src / "run.sh", repo() / "run.sh");
    // Looks at the top level of tools only, without entering its subfolders. Files with other
    // extensions are left out, so a script that comes to need one must have it added here.
    for (const auto& e : fs::directory_iterator(src / "tools"))
      if (e.path().extension() == ".sh" || e.path().extension() == ".script" || e.path().extension() == ".mjs")
        fs::copy_file(e.path(), repo() / "tools" / e.path().filename());
    // The browser tests' lock file, so the set-up sees what they would need.
    fs::create_directories(repo() / "tests/web");
    fs::copy_file(src / "tests/web/package-lock.json", repo() / "tests/web/package-lock.json");
    fs::create_directories(stubs());
    fs::create_directories(home());
  }
  fs::path root() const { return tmp_.path(); }
  fs::path repo() const { return tmp_.path() / "repo"; }
  fs::path stubs() const { return tmp_.path() / "stubs"; }
  fs::path home() const { return tmp_.path() / "home"; }
  fs::path calls(const std::string& command) const { return root() / (command + ".calls"); }

  // A command that appends its arguments to calls(name), then runs `body`.
  void stub(const std::string& name, const std::string& body = "") const {
    const fs::path p = stubs() / name;
    // Each call adds one line with its arguments joined by spaces, so counting newlines counts
    // calls. The body runs last and sets the exit status; with an empty body the command succeeds.
    writeFile(p, "#!/bin/sh\necho \"$*\" >> '" + calls(name).string() + "'\n" + body + "\n");
    fs::permissions(p, fs::perms::owner_all);
  }
  bool called(const std::string& name) const { return fs::exists(calls(name)); }

  // Runs `command` in the copy with a clean environment: the stand-ins, then
  // `path` on the PATH, HOME inside the box, no display.
  Shell run(const std::string& command, const std::string& path = "/usr/bin:/bin") const {
    const fs::path out = root() / "out.txt", err = root() / "err.txt";
    // `command` goes in unquoted after env's own assignments, so it may bring arguments, quotes or
    // a leading variable: "JOSUE_CONTENT=/nonexistent/texts sh run.sh" sets the variable and then
    // runs sh. The paths stand in single quotes and so must not contain one. Input from /dev/null
    // means that a script asking a question reads end of file and does not hang.
    const std::string line = "cd '" + repo().string() + "' && env -i PATH='" + stubs().string() + ":" + path +
                             "' HOME='" + home().string() + "' " + command + " >'" + out.string() + "' 2>'" +
                             err.string() + "' </dev/null";
    Shell s;
    const int raw = std::system(line.c_str());
    // system() returns a wait status, not the exit code: on Linux a script ending with exit 1
    // gives 256, which WEXITSTATUS turns back into 1.
    s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    s.out = slurp(out);
    s.err = slurp(err);
    return s;
  }

 private:
  ScopedTempDir tmp_;
};

// Behaves like curl when a name does not resolve: the reason goes to stderr after curl's own
// "curl: (6)" prefix, and the exit code is 6 as well.
const char* const kNoNetwork = "echo 'curl: (6) Could not resolve host: raw.githubusercontent.com' >&2; exit 6";
// Answers every dpkg-query call alike, whatever package is asked for, so the set-up finds nothing
// to install.
const char* const kAllInstalled = "printf 'install ok installed'";

TEST(FirstRun, AFailedFetchGivesOneMessageAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    const char* target;    // under the box
    bool targetExists;     // made before the run
    const char* source;    // "" downloads; otherwise a folder with a wrong file
    const char* expected;  // fragment of the one message
  };
  const Case cases[] = {
      {"no network, fresh data dir", "data/josue/content", false, "", "cannot download the book texts"},
      {"no network, existing empty target", "content", true, "", "cannot download the book texts"},
      {"a copied file that fails its checksum", "data/josue/content", false, "src", "checksum mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new box for each case keeps the recorded calls and leftover folders of one from counting
    // in the next.
    ScriptBox box;
    box.stub("curl", kNoNetwork);
    const fs::path target = box.root() / c.target;
    if (c.targetExists) fs::create_directories(target);
    std::string command = "sh tools/fetch-content.sh '" + target.string() + "'";
    // The source is passed as a second argument only when the case names one. The "{}" written
    // there stands where a book text should be and cannot match its checksum.
    if (*c.source) {
      testsupport::writeFile(box.root() / c.source / "biblias/BLIVRE/JOS.json", "{}");
      command += " '" + (box.root() / c.source).string() + "'";
    }
    const Shell s = box.run(command);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(occurrences(s.err, "fetch-content:"), 1) << s.err;
    EXPECT_NE(s.err.find(c.expected), std::string::npos) << s.err;
    if (!*c.source) {
      EXPECT_NE(s.err.find("--content DIR"), std::string::npos) << s.err;
      EXPECT_NE(s.err.find("JOSUE_CONTENT"), std::string::npos) << s.err;
      EXPECT_EQ(occurrences(s.err, "Could not resolve host"), 1) << s.err;
      EXPECT_NE(s.err.find(" (Could not resolve host: raw.githubusercontent.com)."), std::string::npos)
          << "curl's reason once, in one pair of parentheses: " << s.err;
      // It stops at the first failure, and never waits without a limit.
      const std::string calls = slurp(box.calls("curl"));
      // One line in the record is one call: after the first failure there is neither a retry nor a
      // try at the next file.
      EXPECT_EQ(occurrences(calls, "\n"), 1) << calls;
      EXPECT_NE(calls.find("--connect-timeout"), std::string::npos) << calls;
      EXPECT_NE(calls.find("--max-time"), std::string::npos) << calls;
    }
    if (c.targetExists) {
      EXPECT_TRUE(fs::is_directory(target));
      EXPECT_TRUE(fs::is_empty(target)) << "no staging folder left in " << target;
    } else {
      // Checks the topmost folder, not just the target: for data/josue/content, all three levels
      // made on the way must be gone again.
      EXPECT_FALSE(fs::exists(box.root() / "data")) << "the folders made for the target stay behind";
    }
  }
}

TEST(FirstRun, RunReportsMissingTextsBeforeItBuilds) {
  struct Case {
    const char* what;
    const char* command;
    const char* expected;
  };
  const Case cases[] = {
      {"nothing found, no network", "sh run.sh", "cannot download the book texts"},
      {"--content names an empty place", "sh run.sh --content /nonexistent/texts",
       "/nonexistent/texts holds no book texts"},
      {"JOSUE_CONTENT names an empty place", "JOSUE_CONTENT=/nonexistent/texts sh run.sh",
       "JOSUE_CONTENT is /nonexistent/texts, which holds no book texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptBox box;
    box.stub("curl", kNoNetwork);
    // With every package reported as present, the missing texts are the only thing left that can
    // stop run.sh.
    box.stub("dpkg-query", kAllInstalled);
    box.stub("cmake");
    const Shell s = box.run(c.command);
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find(c.expected), std::string::npos) << s.err;
    EXPECT_FALSE(box.called("cmake")) << "it built before it knew the texts were missing";
    // HOME lies inside the box, so a data folder made under .local would show here and not in the
    // user's real home.
    EXPECT_FALSE(fs::exists(box.home() / ".local")) << "an empty data folder stays behind";
  }
}

TEST(FirstRun, TheHeadlessDemoTakesThePageAskedFor) {
  struct Case {
    const char* args;
    const char* tour;
    const char* pageArg;  // "" when none is passed on
  };
  const Case cases[] = {
      {"", "--script tools/demo.script", ""},
      {"--page daniel", "--script tools/demo-daniel.script", "--page daniel"},
      {"--page eclesiastes --version TB", "--script tools/demo-eclesiastes.script", "--page eclesiastes"},
      {"--page pagina1", "--script out/demo/tour.script", "--page pagina1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ScriptBox box;
    box.stub("dpkg-query", kAllInstalled);
    box.stub("cmake");
    // An npm call would both be recorded and fail, so it could not pass unnoticed.
    box.stub("npm", "exit 1");
    testsupport::writeBookDirectory(box.root() / "texts");
    // The app as built: a stand-in that records how it was started.
    fs::create_directories(box.repo() / "build/release/hosts");
    writeFile(box.repo() / "build/release/hosts/josue",
              "#!/bin/sh\necho \"$*\" > '" + box.calls("josue").string() + "'\n");
    fs::permissions(box.repo() / "build/release/hosts/josue", fs::perms::owner_all);
    // The case's arguments are unquoted so that the shell splits them into words; an empty string
    // adds none.
    const Shell s = box.run("sh run.sh --content '" + (box.root() / "texts").string() + "' " + c.args);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(box.called("npm")) << "the app needs nothing from npm";
    const std::string started = slurp(box.calls("josue"));
    // The search string joins both options, so --script must follow --headless directly and name
    // the tour expected for that page.
    EXPECT_NE(started.find("--headless " + std::string(c.tour)), std::string::npos) << started;
    if (*c.pageArg) {
      EXPECT_NE(started.find(c.pageArg), std::string::npos) << started;
    } else {
      EXPECT_EQ(started.find("--page"), std::string::npos) << started;
    }
  }
}

TEST(FirstRun, EveryDemoTourRunsOnItsPage) {
  struct Tour {
    const char* file;
    const char* page;  // "" for the first page
  };
  const Tour tours[] = {
      {"demo.script", ""}, {"demo-daniel.script", "daniel"}, {"demo-eclesiastes.script", "eclesiastes"}};
  for (const Tour& t : tours) {
    SCOPED_TRACE(t.file);
    ScopedTempDir dir;
    testsupport::writeBookDirectory(dir.path() / "content");
    fs::create_directories(dir.path() / "out/demo");
    // The tours write their screenshots to out/demo, as run.sh runs them.
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the run,
    // before any check and before the temporary folder goes.
    fs::current_path(dir.path());
    headless::Options o;
    o.script = std::string(JOSUE_SOURCE_DIR) + "/tools/" + t.file;
    // The page is set only when the case names one; otherwise the options keep their default,
    // which is the first page.
    if (*t.page) o.page = t.page;
    o.content = (dir.path() / "content").string();
    o.prefs = (dir.path() / "prefs.json").string();
    std::ostringstream out, err;
    const int status = headless::run(o, out, err);
    fs::current_path(before);
    EXPECT_EQ(status, 0) << err.str();
    int shots = 0;
    for (const auto& e : fs::directory_iterator(dir.path() / "out/demo")) shots += e.path().extension() == ".png";
    EXPECT_GE(shots, 2);
  }
}

TEST(FirstRun, SetupWithoutRootNamesWhatIsMissingAndTheOneCommand) {
  struct Case {
    const char* what;
    bool sudo;
    const char* command;
  };
  const Case cases[] = {
      {"sudo asks for a password", true,
       "sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends cmake libsdl2-dev'"},
      {"no sudo", false, "su -c 'apt-get update && apt-get install -y --no-install-recommends cmake libsdl2-dev'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptBox box;
    box.stub("id", "echo 1000");
    // A query whose arguments end in cmake or libsdl2-dev fails as for a package that is not
    // installed; any other is answered as installed. The missing list must therefore be exactly
    // these two.
    box.stub("dpkg-query", "case \"$*\" in *cmake|*libsdl2-dev) exit 1;; esac\nprintf 'install ok installed'");
    box.stub("apt-get");
    if (c.sudo) box.stub("sudo", "exit 1");
    // Only grep beside the stand-ins: no sudo of this machine's own.
    const fs::path tools = box.root() / "toolbox";
    fs::create_directories(tools);
    fs::create_symlink("/bin/grep", tools / "grep");
    const Shell s = box.run("/bin/sh tools/setup.sh", tools.string());
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find("missing: cmake libsdl2-dev\n"), std::string::npos) << s.err;
    // The line breaks and the indent in the search string require the command to stand alone on
    // its line, ready to copy.
    EXPECT_NE(s.err.find("\n  " + std::string(c.command) + "\n"), std::string::npos) << s.err;
    EXPECT_EQ((s.out + s.err).find("installing "), std::string::npos) << "claims to install: " << s.out << s.err;
    EXPECT_FALSE(box.called("apt-get"));
  }
}

TEST(FirstRun, TheNodeCheckNamesThePackageThatNeedsANewerNode) {
  struct Case {
    const char* range;  // a package's engines.node
    const char* node;   // the Node.js version checked
    bool allowed;
  };
  // The cases follow npm's range rules, where a partial version covers all it leaves open. So >18
  // starts at 19.0.0 and refuses 18.20.4, while "16 - 18" still takes it. ~18.19 allows 18.19.9
  // but not 18.20.0, and ^18.19.0 ends before 19.0.0. With ||, one matching part is enough.
  const Case cases[] = {
      {">=18", "18.20.4", true},
      {">=20", "18.20.4", false},
      {">= 18.0.0", "18.0.0", true},
      {">18", "18.20.4", false},
      {"^14.17.0 || ^16.13.0 || >=18.0.0", "18.20.4", true},
      {"^14.17.0 || ^16.13.0", "18.20.4", false},
      {"^18.19.0", "19.0.0", false},
      {"~18.19", "18.19.9", true},
      {"~18.19", "18.20.0", false},
      {"18.x", "18.20.4", true},
      {"16 - 18", "18.20.4", true},
      {"16 - 18", "20.1.0", false},
      {"<19", "18.20.4", true},
      {"*", "18.20.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " with " + c.node);
    ScopedTempDir dir;
    writeFile(dir.path() / "package-lock.json",
              std::string(R"({"name":"t","packages":{"":{"name":"t"},"node_modules/playwright-core":)") +
                  R"({"version":"9.9.9","engines":{"node":")" + c.range + R"("}}}})");
    // The version to check is passed as an argument, so the outcome does not hang on the Node.js
    // that runs the script.
    const std::string line = "node '" + std::string(JOSUE_SOURCE_DIR) + "/tools/check-node.mjs' '" +
                             (dir.path() / "package-lock.json").string() + "' " + c.node + " 2>'" +
                             (dir.path() / "err.txt").string() + "'";
    const int raw = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), c.allowed ? 0 : 1);
    const std::string err = slurp(dir.path() / "err.txt");
    if (c.allowed) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find("this machine has Node.js " + std::string(c.node) + ", but playwright-core@9.9.9 needs " +
                         "Node.js " + c.range),
                std::string::npos)
          << err;
    }
  }
}

TEST(FirstRun, TheTestsSetUpStopsBeforeNpmWhenNodeIsTooOld) {
  ScriptBox box;
  box.stub("dpkg-query", kAllInstalled);
  box.stub("npm");
  // Replaces the lock file copied by the box with one asking for Node.js 99 or later, which the
  // installed Node.js is expected not to meet.
  writeFile(box.repo() / "tests/web/package-lock.json",
            R"({"packages":{"node_modules/playwright-core":{"version":"9.9.9","engines":{"node":">=99"}}}})");
  const Shell s = box.run("/bin/sh tools/setup.sh --tests");
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("playwright-core@9.9.9 needs Node.js >=99"), std::string::npos) << s.err;
  // Checked before the second run below, since the record of calls lasts as long as the box.
  EXPECT_FALSE(box.called("npm"));
  // The app's own set-up does not ask.
  EXPECT_EQ(box.run("/bin/sh tools/setup.sh").status, 0);
}

TEST(FirstRun, ServingOnATakenPortSaysSoAndHowToChooseAnother) {
  const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(taken, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The zeroed address leaves the port at 0, so the system picks a free one. Binding to all local
  // addresses makes it taken whichever address the server tries.
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // On Linux a listening socket keeps the port even from a program that binds with SO_REUSEADDR;
  // one that is only bound might not.
  ASSERT_EQ(::listen(taken, 1), 0);
  socklen_t len = sizeof addr;
  // Reads back the port the system chose, which is known only after bind.
  ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  ScopedTempDir dir;
  const std::string line = "/usr/bin/python3 '" + std::string(JOSUE_SOURCE_DIR) + "/tools/web/serve.py' '" +
                           dir.path().string() + "' --port " + std::to_string(port) + " >/dev/null 2>'" +
                           (dir.path() / "err.txt").string() + "'";
  // The socket stays open until the script has ended, so the port is taken for the whole run.
  const int raw = std::system(line.c_str());
  ::close(taken);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = slurp(dir.path() / "err.txt");
  // Compares the whole of stderr, so a Python traceback or any second line would fail the test.
  EXPECT_EQ(err, "serve: port " + std::to_string(port) +
                     " is taken by another program; choose another with ./run.sh --web --port N\n");
}

}  // namespace
