#include "app/ads/AdsScript.h"

#include "app/settings.h"
#include "app/state/state.h"
#include "engine/core/engine.h"

namespace app {

void AdsScript::awake() {
  AdsScript*& instance = state::AdsScript::instance;
  if (!instance) {
    instance = this;
    engine().markSurviving(object());
  } else if (instance != this) {
    engine().destroy(object());
  }
}

void AdsScript::start() {
  state::AdsScript::tempomuda = 0;
  // A host without an ad service still runs the schedule and the overlay.
  eng::AdService* service = engine().ads();
  if (!service) return;
  service->initialize([] {});
  RequestBanner();
  RequestInterstitial();
}

void AdsScript::RequestBanner() {
  eng::AdService* service = engine().ads();
  if (!service) return;
  const Settings& settings = engine().service<Settings>();
  bannerView = service->createBanner(settings.bannerAdUnit, eng::AdSize::banner(), eng::AdPosition::Top);
  eng::AdRequest request = service->buildRequest();
  service->loadBanner(*bannerView, request);
}

void AdsScript::RequestInterstitial() {
  eng::AdService* service = engine().ads();
  if (!service) return;
  const Settings& settings = engine().service<Settings>();
  interstitial = service->createInterstitial(settings.interstitialAdUnit);
  // The event may come on the service's own thread: only hand it to the
  // frame loop there, and do the work on the main thread.
  eng::Engine* e = &engine();
  service->onInterstitialClosed(*interstitial, [e, this](eng::InterstitialAd sender, const eng::AdEventArgs& args) {
    e->post([this, sender, args] { HandleOnAdClosed(sender, args); });
  });
  eng::AdRequest request = service->buildRequest();
  service->loadInterstitial(*interstitial, request);
}

void AdsScript::HandleOnAdClosed(eng::InterstitialAd, const eng::AdEventArgs&) {
  state::AdsScript::mostrando = false;
  RequestInterstitial();
}

void AdsScript::ShowPopUp() {
  eng::AdService* service = engine().ads();
  if (!service || !interstitial) return;
  if (!service->isLoaded(*interstitial)) return;
  service->show(*interstitial);
  // What reads aloud holds its voice until the closed event.
  state::AdsScript::mostrando = true;
}

void AdsScript::update() {
  if (tem < kTimerCap) tem += engine().deltaTime();
  ads = state::buttonscap::capitulo;
  if (ads != ads2) {
    if (tem > kLeastInterval) {
      state::AdsScript::tempomuda = 1.0f;
      engine().find("Panelloading").setLocalPosition({0, 0, 0});
      ShowPopUp();
      tem = 0;
    }
    ads2 = ads;
  }
}

}  // namespace app
