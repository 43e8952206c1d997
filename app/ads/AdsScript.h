#pragma once
// The ad schedule: requests the banner once and an interstitial, and at a
// chapter change more than 500 s after the last trigger brings the loading
// overlay on screen and shows the interstitial if one is loaded. Its object
// survives page loads, so it ticks on every page.
#include <cstdint>
#include <optional>

#include "engine/core/script.h"
#include "engine/platform/ads.h"

namespace app {

class AdsScript : public eng::Script {
 public:
  static constexpr float kLeastInterval = 500;  // seconds between two triggers (strictly more)
  static constexpr float kTimerCap = 510;       // tem stops growing here

  void awake() override;  // its own persistence check
  void start() override;
  void update() override;

  void RequestBanner();
  void RequestInterstitial();
  // The interstitial's closed event, brought to the main thread.
  void HandleOnAdClosed(eng::InterstitialAd sender, const eng::AdEventArgs& args);
  void ShowPopUp();

  float tem = 0;
  int32_t ads = 0;
  int32_t ads2 = 0;
  std::optional<eng::BannerAd> bannerView;
  std::optional<eng::InterstitialAd> interstitial;
};

}  // namespace app
