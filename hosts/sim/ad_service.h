#pragma once
// The simulated advertising service of the hosts that have no real one
// (headless, desktop, web): a banner and interstitials that "load" after a
// delay of host time, drawn by the host over the app's frame.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/types.h"
#include "engine/platform/ads.h"

namespace sim {

using eng::AdEventArgs;
using eng::AdPosition;
using eng::AdRequest;
using eng::AdService;
using eng::AdSize;
using eng::BannerAd;
using eng::InterstitialAd;

struct SimulatedAdConfig {
  // Host time a load takes before it completes (or fails). Counted from the
  // time the host passes to advance(), so a fixed-step host is deterministic.
  float loadDelay = 2.0f;
  bool failBannerLoads = false;
  bool failInterstitialLoads = false;
  eng::Vec2 screen{800, 1280};  // canvas the ads are laid over
  float closeControlSize = 96;
  // False for a host without threads (the web): the service starts none, and
  // settle() delivers the queued events on the host's thread instead.
  bool serviceThread = true;
};

// A stand-in service. The banner (320 x 50, top) appears once its load has
// completed; an interstitial is loaded after the delay, is shown over the
// whole screen with a close control in the top right corner, and its closed
// event is delivered on the service's own thread, as a phone service may do.
// Every call into the service is reported to the recorder, one line each, in
// order, with its arguments (and the handle or answer it returns).
//
// The service methods and the host methods are for one thread (the host's
// main thread); the closed handlers and the initialise callback run on the
// service's thread.
class SimulatedAdService : public AdService {
 public:
  using Recorder = std::function<void(const std::string&)>;
  explicit SimulatedAdService(SimulatedAdConfig config = {}, Recorder record = {});
  ~SimulatedAdService() override;
  SimulatedAdService(const SimulatedAdService&) = delete;
  SimulatedAdService& operator=(const SimulatedAdService&) = delete;

  void initialize(Callback onComplete) override;
  BannerAd createBanner(const std::string& adUnit, AdSize size, AdPosition position) override;
  AdRequest buildRequest() override;
  void loadBanner(BannerAd banner, const AdRequest& request) override;
  InterstitialAd createInterstitial(const std::string& adUnit) override;
  void onInterstitialClosed(InterstitialAd ad, ClosedHandler handler) override;
  void loadInterstitial(InterstitialAd ad, const AdRequest& request) override;
  bool isLoaded(InterstitialAd ad) override;
  void show(InterstitialAd ad) override;

  // --- host side ---------------------------------------------------------------
  // Lets host time pass: loads whose delay is over complete.
  void advance(float seconds);
  // While an interstitial is shown it takes every pointer event (true); a
  // release on the close control closes it.
  bool handlePointer(const eng::PointerEvent& event);
  // The user closes the shown interstitial; false when none is shown.
  bool close();
  // Waits until the service thread has delivered every queued event (or,
  // without a service thread, delivers them).
  void settle();
  // Ends the service thread; events not yet delivered are dropped. After
  // this no handler runs, so the objects they reach may go away.
  void stop();

  std::optional<eng::WorldRect> visibleBanner() const;  // the banner on screen, if any
  std::optional<InterstitialAd> shown() const;          // the interstitial on screen
  eng::WorldRect closeControl() const;                  // where its close control is
  const SimulatedAdConfig& config() const { return config_; }
  // The canvas changed shape: the banner and the close control follow.
  void setScreen(eng::Vec2 screen) { config_.screen = screen; }

 private:
  struct Load {
    bool pending = false;
    float waited = 0;
    bool done = false;
    bool failed = false;
  };
  struct Banner {
    std::string adUnit;
    AdSize size;
    AdPosition position = AdPosition::Top;
    Load load;
  };
  struct Interstitial {
    std::string adUnit;
    Load load;
    bool used = false;  // shown once; an interstitial is not shown twice
    std::vector<ClosedHandler> closed;
  };

  void record(const std::string& line);
  void enqueue(std::function<void()> task);
  void worker();
  void step(Load& load, bool fail, float seconds);

  SimulatedAdConfig config_;
  Recorder record_;
  mutable std::mutex mutex_;  // guards the ad state; the recorder is called under it
  int nextId_ = 1;
  std::map<int, Banner> banners_;
  std::map<int, Interstitial> interstitials_;
  std::optional<int> shown_;

  std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::condition_variable idleCv_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sim
