#pragma once
// The mobile advertising service the app talks to: a banner and full-screen
// interstitials, behind the nine operations the app uses. A phone host plugs
// the real service in; the other hosts plug in a simulated one of their own.
#include <cstdint>
#include <functional>
#include <string>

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

}  // namespace eng
