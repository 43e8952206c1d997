/*
 * Drives the simulated ad service by hand: the tests ask for loads, move host time on with
 * advance, and read back what is loaded, visible or shown. An interstitial is created, loaded,
 * shown and closed in that order, and a show before the load completes does nothing. Callbacks do
 * not run inside the call that causes them in host-thread mode; they wait for settle, which also
 * lets a test see the result when a service thread runs them. After stop no callback is delivered.
 */
#include "hosts/sim/ad_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Recorded {
  std::vector<std::string> lines;
  // The returned lambda holds this, so a Recorded must stay in place and outlive the service that
  // writes to it; the test declares it before the service for that reason.
  sim::SimulatedAdService::Recorder sink() {
    return [this](const std::string& l) { lines.push_back(l); };
  }
};

sim::SimulatedAdConfig config(float delay = 2.0f) {
  sim::SimulatedAdConfig c;
  c.loadDelay = delay;
  return c;
}

TEST(SimulatedAds, RecordsEveryCallInOrderWithArgumentsAndAnswers) {
  Recorded rec;
  sim::SimulatedAdService ads(config(0), rec.sink());
  ads.initialize({});
  eng::BannerAd b = ads.createBanner("unit-b", eng::AdSize::banner(), eng::AdPosition::Top);
  eng::AdRequest r1 = ads.buildRequest();
  ads.loadBanner(b, r1);
  eng::InterstitialAd i = ads.createInterstitial("unit-i");
  ads.onInterstitialClosed(i, [](eng::InterstitialAd, const eng::AdEventArgs&) {});
  ads.loadInterstitial(i, ads.buildRequest());
  EXPECT_FALSE(ads.isLoaded(i));
  // Even with a delay of 0 a load completes in advance and not in loadInterstitial, so the same
  // query answers false before this call and true after it.
  ads.advance(0.0f);
  EXPECT_TRUE(ads.isLoaded(i));
  ads.show(i);
  // Banners, requests and interstitials draw their numbers from one counter, hence banner1,
  // request2, interstitial3, request4. Queries are recorded with their answer, while advance
  // leaves no line.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{
                           "initialize",
                           "createBanner unit-b 320x50 top = banner1",
                           "buildRequest = request2",
                           "loadBanner banner1 request2",
                           "createInterstitial unit-i = interstitial3",
                           "subscribeClosed interstitial3",
                           "buildRequest = request4",
                           "loadInterstitial interstitial3 request4",
                           "isLoaded interstitial3 = false",
                           "isLoaded interstitial3 = true",
                           "show interstitial3",
                       }));
}

TEST(SimulatedAds, LoadsCompleteAfterTheDelayOfHostTimeAndTheBannerShowsAtTheTop) {
  sim::SimulatedAdService ads(config(2.0f));
  eng::BannerAd b = ads.createBanner("b", eng::AdSize::banner(), eng::AdPosition::Top);
  eng::InterstitialAd i = ads.createInterstitial("i");
  ads.advance(5.0f);  // time before a load is asked for does not count
  ads.loadBanner(b, ads.buildRequest());
  ads.loadInterstitial(i, ads.buildRequest());
  ads.advance(1.0f);
  // 1 + 0.99 = 1.99 seconds is just short of the delay of 2; the later step of 0.01 reaches it.
  ads.advance(0.99f);
  EXPECT_FALSE(ads.visibleBanner());
  EXPECT_FALSE(ads.isLoaded(i));
  ads.advance(0.01f);
  ASSERT_TRUE(ads.visibleBanner());
  // World y grows upwards, so the top edge is y1 = 1280 and the banner reaches down to 1230.
  // Across, (800 - 320) / 2 = 240.
  eng::WorldRect r = *ads.visibleBanner();
  EXPECT_FLOAT_EQ(r.x1 - r.x0, 320);
  EXPECT_FLOAT_EQ(r.y1 - r.y0, 50);
  EXPECT_FLOAT_EQ(r.x0, 240);   // centred on the 800-wide canvas
  EXPECT_FLOAT_EQ(r.y1, 1280);  // against the top edge
  EXPECT_TRUE(ads.isLoaded(i));
}

TEST(SimulatedAds, FailureSettingsKeepEachKindFromLoading) {
  struct Case {
    bool failBanner, failInterstitial;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.failBanner) + std::to_string(c.failInterstitial));
    sim::SimulatedAdConfig cfg = config(0.5f);
    cfg.failBannerLoads = c.failBanner;
    cfg.failInterstitialLoads = c.failInterstitial;
    sim::SimulatedAdService ads(cfg);
    eng::BannerAd b = ads.createBanner("b", eng::AdSize::banner(), eng::AdPosition::Top);
    ads.loadBanner(b, ads.buildRequest());
    eng::InterstitialAd i = ads.createInterstitial("i");
    ads.loadInterstitial(i, ads.buildRequest());
    // Far beyond the 0.5 second delay, so an ad still absent here has failed and is not merely
    // late.
    ads.advance(10.0f);
    EXPECT_EQ(ads.visibleBanner().has_value(), !c.failBanner);
    EXPECT_EQ(ads.isLoaded(i), !c.failInterstitial);
    // Showing an interstitial that failed to load leaves nothing shown.
    ads.show(i);
    EXPECT_EQ(ads.shown().has_value(), !c.failInterstitial);
  }
}

TEST(SimulatedAds, ShownInterstitialTakesThePointerAndClosesOnItsCloseControlOnTheServiceThread) {
  sim::SimulatedAdService ads(config(0));
  eng::InterstitialAd i = ads.createInterstitial("i");
  // Atomic because the handler writes these on the service's thread while the test reads them on
  // its own.
  std::atomic<int> closed{0};
  std::atomic<bool> offMainThread{false};
  const std::thread::id mainThread = std::this_thread::get_id();
  ads.onInterstitialClosed(i, [&](eng::InterstitialAd sender, const eng::AdEventArgs&) {
    EXPECT_EQ(sender.id, i.id);
    offMainThread = std::this_thread::get_id() != mainThread;
    ++closed;
  });
  using K = eng::PointerEvent::Kind;
  EXPECT_FALSE(ads.handlePointer({K::Down, {400, 640}}));  // nothing shown: the app gets it
  ads.show(i);                                             // not loaded yet: nothing happens
  EXPECT_FALSE(ads.shown());
  ads.loadInterstitial(i, ads.buildRequest());
  ads.advance(0.0f);
  ads.show(i);
  ASSERT_TRUE(ads.shown());
  EXPECT_TRUE(ads.handlePointer({K::Down, {400, 640}}));
  EXPECT_TRUE(ads.handlePointer({K::Up, {400, 640}}));  // swallowed, not closed
  EXPECT_TRUE(ads.shown());
  eng::WorldRect c = ads.closeControl();
  EXPECT_FLOAT_EQ(c.x1, 800);
  EXPECT_FLOAT_EQ(c.y1, 1280);
  eng::Vec2 centre{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
  // Both halves of the closing tap are swallowed too, so the app underneath never receives a lone
  // Up.
  EXPECT_TRUE(ads.handlePointer({K::Down, centre}));
  EXPECT_TRUE(ads.handlePointer({K::Up, centre}));
  EXPECT_FALSE(ads.shown());
  // Closing hands the event to the other thread; without this wait the counter could still be 0
  // when it is read.
  ads.settle();
  EXPECT_EQ(closed.load(), 1);
  EXPECT_TRUE(offMainThread.load());
  // An interstitial is good for one showing.
  EXPECT_FALSE(ads.isLoaded(i));
  ads.show(i);
  EXPECT_FALSE(ads.shown());
  // close reports whether it closed something, and here nothing is shown.
  EXPECT_FALSE(ads.close());
}

TEST(SimulatedAds, WithoutAServiceThreadSettleDeliversTheEventsOnTheHostThread) {
  sim::SimulatedAdConfig c = config(0);
  c.serviceThread = false;
  sim::SimulatedAdService ads(c);
  const std::thread::id host = std::this_thread::get_id();
  // A plain vector is enough, as both callbacks are expected on the host thread.
  std::vector<std::thread::id> ran;
  ads.initialize([&] { ran.push_back(std::this_thread::get_id()); });
  eng::InterstitialAd i = ads.createInterstitial("i");
  ads.onInterstitialClosed(
      i, [&](eng::InterstitialAd, const eng::AdEventArgs&) { ran.push_back(std::this_thread::get_id()); });
  ads.loadInterstitial(i, ads.buildRequest());
  ads.advance(0.0f);
  ads.show(i);
  ASSERT_TRUE(ads.close());
  EXPECT_TRUE(ran.empty()) << "nothing runs before the host settles";
  ads.settle();
  // One entry comes from initialize and one from the closed handler.
  EXPECT_EQ(ran, (std::vector<std::thread::id>{host, host}));
  ads.stop();
  // The call is still accepted after stop, but its callback is dropped, so the count stays at 2.
  ads.initialize([&] { ran.push_back(host); });
  ads.settle();
  EXPECT_EQ(ran.size(), 2u) << "a stopped service delivers nothing";
}

TEST(SimulatedAds, StopDropsUndeliveredEventsAndRunsNoHandlerAfterwards) {
  sim::SimulatedAdService ads(config(0));
  eng::InterstitialAd i = ads.createInterstitial("i");
  std::atomic<int> calls{0};
  ads.onInterstitialClosed(i, [&](eng::InterstitialAd, const eng::AdEventArgs&) { ++calls; });
  ads.loadInterstitial(i, ads.buildRequest());
  ads.advance(0.0f);
  // Stopping ends delivery only: the loaded interstitial can still be shown and closed below, yet
  // its handler does not run.
  ads.stop();
  ads.show(i);
  EXPECT_TRUE(ads.close());
  ads.settle();  // returns at once once stopped
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
