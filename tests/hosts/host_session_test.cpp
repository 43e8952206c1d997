// The host session every host is built on: one reader of the environment,
// and the frame step that keeps the app covered while an interstitial shows.
#include "hosts/session/host_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/settext.h"
#include "engine/platform/file_calls.h"

#include "tests/support/app_run.h"
#include "tests/support/env_override.h"
#include "tests/support/test_book.h"

namespace {

using namespace testsupport;

TEST(SessionSettings, ReadTheAdVariablesAndRefuseBadValues) {
  struct Case {
    const char* delay;
    const char* fail;
    float loadDelay;
    bool failBanner, failInterstitial;
    const char* error;  // the variable the message must name; null: accepted
  };
  const Case cases[] = {
      {nullptr, nullptr, 2, false, false, nullptr},
      {"", "", 2, false, false, nullptr},
      {"0", "banner", 0, true, false, nullptr},
      {"3600", "interstitial", 3600, false, true, nullptr},
      {"0.5", "all", 0.5f, true, true, nullptr},
      {"soon", nullptr, 0, false, false, "JOSUE_ADS_DELAY"},
      {"2s", nullptr, 0, false, false, "JOSUE_ADS_DELAY"},
      {"-1", nullptr, 0, false, false, "JOSUE_ADS_DELAY"},
      {"3601", nullptr, 0, false, false, "JOSUE_ADS_DELAY"},
      {"nan", nullptr, 0, false, false, "JOSUE_ADS_DELAY"},
      {nullptr, "sometimes", 0, false, false, "JOSUE_ADS_FAIL"},
      {nullptr, "Banner", 0, false, false, "JOSUE_ADS_FAIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("delay=") + (c.delay ? c.delay : "(unset)") + " fail=" + (c.fail ? c.fail : "(unset)"));
    const std::map<std::string, const char*> vars{{"JOSUE_ADS_DELAY", c.delay}, {"JOSUE_ADS_FAIL", c.fail}};
    host::SessionSettings s;
    const auto problem = host::SessionSettings::read([&](const char* name) { return vars.at(name); }, s);
    if (c.error) {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.error), std::string::npos) << *problem;
      continue;
    }
    ASSERT_FALSE(problem.has_value()) << *problem;
    EXPECT_EQ(s.ads.loadDelay, c.loadDelay);
    EXPECT_EQ(s.ads.failBannerLoads, c.failBanner);
    EXPECT_EQ(s.ads.failInterstitialLoads, c.failInterstitial);
  }
}

// The desktop ignored JOSUE_ADS_FAIL before it was built on the session; it
// now reads the environment as the headless host does and hands the result
// to its session, as here.
TEST(HostSession, AFailingBannerSettingKeepsTheBannerOffTheScreen) {
  for (const char* fail : {static_cast<const char*>(nullptr), "banner"}) {
    SCOPED_TRACE(fail ? fail : "(unset)");
    EnvOverride env("JOSUE_ADS_FAIL", fail);
    ScopedTempDir dir;
    writeBookDirectory(dir.path() / "content");
    host::SessionOptions o;
    ASSERT_FALSE(host::SessionSettings::read(std::getenv, o.settings).has_value());
    o.app.contentDir = (dir.path() / "content").string();
    o.app.prefsPath = (dir.path() / "prefs.json").string();
    host::HostSession session(std::move(o), {});
    for (int i = 0; i < 180; ++i) session.frame(1.0f / 60);
    EXPECT_EQ(session.adsOnScreen().banner.has_value(), fail == nullptr);
  }
}

TEST(HostSession, KeysWaitWhileTheInterstitialCoversTheApp) {
  // After 500 s a chapter change brings the interstitial. Closing it, by the
  // back key or by its close square (over the reader's "Aa" corner), reaches
  // nothing of the reader page under it; the next back key reaches the page.
  for (const char* closer : {"back\n", "tap 780 20\n"}) {
    SCOPED_TRACE(closer);
    AppSandbox box;
    RunResult r = box.run(std::string("wait 501\ntype InputFieldprocurar 5\ntap Button1\nframes 2\nwait 1\n") +
                          "ads\n" + closer + "frames 2\nads\npage\nback\nframes 2\npage\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 4u);
    EXPECT_NE(r.out[0].find(R"("interstitial":"interstitial3")"), std::string::npos) << r.out[0];
    EXPECT_NE(r.out[1].find(R"("interstitial":null)"), std::string::npos) << r.out[1];
    EXPECT_EQ(r.out[2], R"({"page":"pagina1"})");
    EXPECT_EQ(r.out[3], R"({"page":"inicio"})");
  }
}

// The store's calls, each of which can be made to fail from now on.
class BrokenCalls : public eng::FileCalls {
 public:
  enum class Call { none, write, fsync, rename };
  Call failing = Call::none;
  ssize_t write(int fd, const void* data, size_t size) override {
    return failing == Call::write ? fail(ENOSPC) : FileCalls::write(fd, data, size);
  }
  int fsync(int fd) override { return failing == Call::fsync ? fail(EIO) : FileCalls::fsync(fd); }
  int rename(const char* from, const char* to) override {
    return failing == Call::rename ? fail(EACCES) : FileCalls::rename(from, to);
  }

 private:
  static int fail(int error) {
    errno = error;
    return -1;
  }
};

// A bookmark save that fails says so where its flash would have shown (the
// host's toast), and its reason goes to the diagnostics; one that succeeds
// flashes and shows nothing.
TEST(HostSession, AFailedBookmarkSaveShowsANoticeAndReportsItsReason) {
  struct Case {
    BrokenCalls::Call failing;
    const char* reason;  // in the diagnostic line; null: the save succeeds
  } cases[] = {
      {BrokenCalls::Call::none, nullptr},
      {BrokenCalls::Call::write, std::strerror(ENOSPC)},
      {BrokenCalls::Call::fsync, std::strerror(EIO)},
      {BrokenCalls::Call::rename, std::strerror(EACCES)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason ? c.reason : "no fault");
    ScopedTempDir dir;
    writeBookDirectory(dir.path() / "content");
    host::SessionOptions o;
    o.app.contentDir = (dir.path() / "content").string();
    o.app.prefsPath = (dir.path() / "prefs.json").string();
    o.startPage = "pagina1";
    std::vector<std::string> notices, diag;
    host::HostServices services;
    services.notice = [&](const std::string& m) { notices.push_back(m); };
    services.diagnostics = [&](const std::string& l) { diag.push_back(l); };
    host::HostSession session(std::move(o), std::move(services));
    BrokenCalls calls;
    calls.failing = c.failing;
    session.app().prefs().useFileCalls(calls);
    const eng::Image& bar = session.engine().find("fundo botoes").get<eng::Image>();
    for (int i = 0; i < 6; ++i) session.frame(1.0f / 60);
    const size_t diagBefore = diag.size();
    host::HostInput save;
    save.clicks.push_back("Buttonmarcador");
    session.frame(1.0f / 60, save);
    session.frame(1.0f / 60);
    if (!c.reason) {
      EXPECT_TRUE(notices.empty());
      EXPECT_EQ(bar.color(), app::settext::kFlash);
      EXPECT_EQ(diag.size(), diagBefore);
      continue;
    }
    EXPECT_EQ(notices, std::vector<std::string>{app::settext::kNotSaved});
    EXPECT_EQ(bar.color(), app::settext::kRest) << "no flash";
    ASSERT_EQ(diag.size(), diagBefore + 1);
    EXPECT_NE(diag.back().find("bookmark not saved"), std::string::npos) << diag.back();
    EXPECT_NE(diag.back().find(c.reason), std::string::npos) << diag.back();
    // Once the store works again, a save flashes as ever and says nothing.
    calls.failing = BrokenCalls::Call::none;
    session.frame(1.0f / 60, save);
    session.frame(1.0f / 60);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(bar.color(), app::settext::kFlash);
  }
}

// What gets past every step's own guard ends the host's turn: a
// diagnostics sink that throws from inside the engine's report of an
// abandoned step (a failed save) is caught at the turn's boundary and
// reported, and the host gets the message to end the run with.
TEST(HostSession, WhatATurnThrowsIsReportedAndEndsTheRun) {
  ScopedTempDir dir;
  writeBookDirectory(dir.path() / "content");
  host::SessionOptions o;
  o.app.contentDir = (dir.path() / "content").string();
  o.app.prefsPath = (dir.path() / "prefs.json").string();
  o.startPage = "pagina1";
  std::vector<std::string> diag;
  bool sinkBroken = false, sinkGone = false;
  host::HostServices services;
  services.diagnostics = [&](const std::string& l) {
    if (sinkGone || std::exchange(sinkBroken, false)) throw std::runtime_error("the diagnostics file is gone");
    diag.push_back(l);
  };
  host::HostSession session(std::move(o), std::move(services));
  BrokenCalls calls;
  calls.failing = BrokenCalls::Call::write;
  session.app().prefs().useFileCalls(calls);
  EXPECT_EQ(session.guard([&] { session.frame(1.0f / 60); }), std::nullopt);
  sinkBroken = true;
  host::HostInput save;
  save.clicks.push_back("Buttonmarcador");
  const std::optional<std::string> fault = session.guard([&] { session.frame(1.0f / 60, save); });
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(*fault, "the diagnostics file is gone");
  ASSERT_FALSE(diag.empty());
  EXPECT_EQ(diag.back(), "frame abandoned, the app ends: the diagnostics file is gone");
  // A sink that stays broken cannot take the report: the host still gets the message.
  sinkGone = true;
  EXPECT_EQ(session.guard([] { throw std::length_error("vector too long"); }),
            std::optional<std::string>("vector too long"));
  EXPECT_EQ(session.guard([] { throw 7; }), std::optional<std::string>("an exception of an unknown kind"));
}

}  // namespace
