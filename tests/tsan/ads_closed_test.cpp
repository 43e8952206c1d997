// Built under ThreadSanitizer: the interstitial's closed event arrives on the
// ad service's own thread while the main thread runs frames, and the ad
// script's handler must reach the main thread through the engine's queue.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/state/state.h"
#include "hosts/sim/ad_service.h"
#include "tests/support/test_book.h"

namespace {

struct Calls {
  std::mutex m;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
  void add(const std::string& l) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(l);
    threads.push_back(std::this_thread::get_id());
  }
  int count(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(m);
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST(AdsClosedEvent, ReachesTheMainThreadThroughThePostedQueueWithoutARace) {
  testsupport::ScopedTempDir dir;
  testsupport::writeBookDirectory(dir.path() / "content");
  Calls calls;
  sim::SimulatedAdConfig config;
  config.loadDelay = 0.5f;
  sim::SimulatedAdService service(config, [&calls](const std::string& l) { calls.add(l); });
  {
    app::AppOptions o;
    o.contentDir = (dir.path() / "content").string();
    o.prefsPath = (dir.path() / "prefs.json").string();
    o.ads = &service;
    app::App a(o);
    a.start();
    eng::Engine& e = a.engine();
    auto frame = [&](float dt) {
      e.frame(dt);
      service.advance(dt);
    };
    frame(0.1f);
    e.loadPage("pagina1");
    frame(0.1f);
    ASSERT_EQ(e.currentPage(), "pagina1");

    const std::thread::id mainThread = std::this_thread::get_id();
    // Many closes, each while frames run: a race needs a few chances to show.
    constexpr int kRounds = 40;
    for (int round = 1; round <= kRounds; ++round) {
      SCOPED_TRACE(round);
      for (int i = 0; i < 501; ++i) frame(1.0f);
      app::state::buttonscap::capitulo = round;  // a chapter change, more than 500 s on
      frame(1.0f / 60);
      ASSERT_TRUE(service.shown()) << "the trigger shows the loaded interstitial";
      ASSERT_TRUE(service.close());
      // Frames go on while the service thread delivers the event: no settle.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (calls.count("loadInterstitial") < round + 1 && std::chrono::steady_clock::now() < deadline)
        frame(1.0f / 60);
      ASSERT_EQ(calls.count("loadInterstitial"), round + 1) << "the close requested the next interstitial";
      ASSERT_EQ(calls.count("show"), round);
    }
    // Every call into the service, the handler's included, came from the main thread.
    std::lock_guard<std::mutex> lock(calls.m);
    for (size_t i = 0; i < calls.threads.size(); ++i) EXPECT_EQ(calls.threads[i], mainThread) << calls.lines[i];
    service.stop();  // before the app goes: no event may reach a destroyed engine
  }
}

}  // namespace
