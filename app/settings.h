#pragma once
// The app's settings: the few values that are configuration rather than
// code. Each has a default and can be overridden from the environment.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Settings {
  std::string packageId = "br.com.josue.biblia";  // the app's package identifier
  std::string storeHost = "play.google.com";      // the store's web host for the share link
  std::string bannerAdUnit = "test-banner";       // ad-unit identifiers of the ad service
  std::string interstitialAdUnit = "test-interstitial";
  // Where a relative path typed on the page "Anotações" is taken from;
  // empty: the working folder. A run that types at random (the monkey)
  // keeps its files in a scratch folder this way.
  std::string filesDir;

  // `typed` as the app opens it: taken from filesDir when it is relative.
  std::string filePath(const std::string& typed) const;

  // Values from the environment that were refused, for the diagnostics.
  std::vector<std::string> problems;

  // JOSUE_PACKAGE_ID, JOSUE_STORE_HOST, JOSUE_BANNER_AD_UNIT,
  // JOSUE_INTERSTITIAL_AD_UNIT override the defaults when set and non-empty.
  // A store host that is not a plain host name, or a package identifier
  // that is not a package name, is refused (see problems).
  static Settings fromEnvironment();

  // Letters, digits and hyphens in dot-separated labels, as DNS allows.
  static bool isHostName(std::string_view host);
  // Dot-separated identifiers (a letter or '_', then letters, digits, '_'),
  // as a Java package is named.
  static bool isPackageName(std::string_view id);
};

}  // namespace app
