#include "app/settings.h"

#include <cstdlib>

#include "engine/platform/paths.h"

namespace app {

namespace {
void override(std::string& value, const char* name) {
  const char* v = std::getenv(name);
  if (v && *v) value = v;
}
}  // namespace

bool Settings::isHostName(std::string_view host) {
  // Dot-separated labels of letters, digits and inner hyphens: nothing that
  // could add a port, user, path, query or fragment to the URL it goes into.
  if (host.empty() || host.size() > 253) return false;
  size_t labelStart = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      const size_t len = i - labelStart;
      if (len == 0 || len > 63 || host[labelStart] == '-' || host[i - 1] == '-') return false;
      labelStart = i + 1;
      continue;
    }
    const char c = host[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

bool Settings::isPackageName(std::string_view id) {
  // Like the host, it goes into URLs as it is: nothing but the name's own
  // characters may reach them.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  bool segmentStart = true;
  for (const char c : id) {
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
      continue;
    }
    if (!(letter(c) || (!segmentStart && c >= '0' && c <= '9'))) return false;
    segmentStart = false;
  }
  return !segmentStart;
}

Settings Settings::fromEnvironment() {
  Settings s;
  const std::string defaultPackage = s.packageId;
  override(s.packageId, "JOSUE_PACKAGE_ID");
  if (!isPackageName(s.packageId)) {
    s.problems.push_back("JOSUE_PACKAGE_ID is not a package name, using " + defaultPackage);
    s.packageId = defaultPackage;
  }
  const std::string defaultHost = s.storeHost;
  override(s.storeHost, "JOSUE_STORE_HOST");
  if (!isHostName(s.storeHost)) {
    s.problems.push_back("JOSUE_STORE_HOST is not a host name, using " + defaultHost);
    s.storeHost = defaultHost;
  }
  override(s.bannerAdUnit, "JOSUE_BANNER_AD_UNIT");
  override(s.interstitialAdUnit, "JOSUE_INTERSTITIAL_AD_UNIT");
  return s;
}

std::string Settings::filePath(const std::string& typed) const {
  if (filesDir.empty() || typed.empty()) return typed;
  return eng::paths::join(filesDir, typed);
}

}  // namespace app
