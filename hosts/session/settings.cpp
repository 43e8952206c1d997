#include "hosts/session/settings.h"

#include <cmath>
#include <cstdlib>

namespace host {

std::optional<std::string> SessionSettings::read(const Environment& env, SessionSettings& out) {
  auto value = [&env](const char* name) -> std::string {
    const char* v = env ? env(name) : nullptr;
    return v ? std::string(v) : std::string();
  };
  if (const std::string d = value("JOSUE_ADS_DELAY"); !d.empty()) {
    char* end = nullptr;
    const double v = std::strtod(d.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v < 0 || v > 3600)
      return "JOSUE_ADS_DELAY \"" + d + "\" is not a number of seconds from 0 to 3600";
    out.ads.loadDelay = static_cast<float>(v);
  }
  if (const std::string f = value("JOSUE_ADS_FAIL"); !f.empty()) {
    if (f == "banner") {
      out.ads.failBannerLoads = true;
    } else if (f == "interstitial") {
      out.ads.failInterstitialLoads = true;
    } else if (f == "all") {
      out.ads.failBannerLoads = out.ads.failInterstitialLoads = true;
    } else {
      return "JOSUE_ADS_FAIL \"" + f + "\" is not banner, interstitial or all";
    }
  }
  return std::nullopt;
}

}  // namespace host
