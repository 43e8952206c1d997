#pragma once
// The mobile advertising service the app talks to: a banner and full-screen
// interstitials, behind the nine operations the app uses. A phone host plugs
// the real service in; the headless and desktop hosts use SimulatedAdService.
#include <condition_variable>
#include <cstdint>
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

namespace eng {

struct AdSize {
  int width = 320;
  int height = 50;
  // The service's standard banner.
  static constexpr AdSize banner() { return AdSize{320, 50}; }
};

enum class AdPosition : uint8_t { Top, Bottom };

// An ad request; the app only ever builds the default one, with nothing added.
struct AdRequest {
  int id = 0;
};

// Handles issued by the service. A handle is never reused within one service.
struct BannerAd {
  int id = 0;
};
struct InterstitialAd {
  int id = 0;
};

struct AdEventArgs {};

class AdService {
 public:
  using Callback = std::function<void()>;
  // The closed event's handler gets the interstitial that closed and the
  // (empty) event arguments. It may run on a thread of the service.
  using ClosedHandler = std::function<void(InterstitialAd sender, const AdEventArgs& args)>;

  virtual ~AdService() = default;
  virtual void initialize(Callback onComplete) = 0;
  virtual BannerAd createBanner(const std::string& adUnit, AdSize size, AdPosition position) = 0;
  virtual AdRequest buildRequest() = 0;
  // A loaded banner shows itself at its position; there is no show call.
  virtual void loadBanner(BannerAd banner, const AdRequest& request) = 0;
  virtual InterstitialAd createInterstitial(const std::string& adUnit) = 0;
  virtual void onInterstitialClosed(InterstitialAd ad, ClosedHandler handler) = 0;
  virtual void loadInterstitial(InterstitialAd ad, const AdRequest& request) = 0;
  virtual bool isLoaded(InterstitialAd ad) = 0;
  virtual void show(InterstitialAd ad) = 0;
};

struct AdRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // canvas units, origin bottom left, y up
  bool contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

struct SimulatedAdConfig {
  // Host time a load takes before it completes (or fails). Counted from the
  // time the host passes to advance(), so a fixed-step host is deterministic.
  float loadDelay = 2.0f;
  bool failBannerLoads = false;
  bool failInterstitialLoads = false;
  Vec2 screen{800, 1280};  // canvas the ads are laid over
  float closeControlSize = 96;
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
  bool handlePointer(const PointerEvent& event);
  // The user closes the shown interstitial; false when none is shown.
  bool close();
  // Waits until the service thread has delivered every queued event.
  void settle();
  // Ends the service thread; events not yet delivered are dropped. After
  // this no handler runs, so the objects they reach may go away.
  void stop();

  std::optional<AdRect> visibleBanner() const;     // the banner on screen, if any
  std::optional<InterstitialAd> shown() const;     // the interstitial on screen
  AdRect closeControl() const;                     // where its close control is
  const SimulatedAdConfig& config() const { return config_; }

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

// Stops a service when it goes out of scope. A host declares it after its
// app, so the service's thread is stopped before the app (and the engine its
// closed events post to) is destroyed.
class AdServiceStopper {
 public:
  explicit AdServiceStopper(SimulatedAdService& service) : service_(service) {}
  ~AdServiceStopper() { service_.stop(); }
  AdServiceStopper(const AdServiceStopper&) = delete;
  AdServiceStopper& operator=(const AdServiceStopper&) = delete;

 private:
  SimulatedAdService& service_;
};

}  // namespace eng
