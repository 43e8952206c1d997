#include "app/settings.h"

#include <cstdlib>

namespace app {

namespace {
void override(std::string& value, const char* name) {
  const char* v = std::getenv(name);
  if (v && *v) value = v;
}
}  // namespace

Settings Settings::fromEnvironment() {
  Settings s;
  override(s.packageId, "JOSUE_PACKAGE_ID");
  override(s.storeHost, "JOSUE_STORE_HOST");
  override(s.bannerAdUnit, "JOSUE_BANNER_AD_UNIT");
  override(s.interstitialAdUnit, "JOSUE_INTERSTITIAL_AD_UNIT");
  return s;
}

}  // namespace app
