#pragma once
// Which URL a desktop opens for one the app asks for. A desktop has no store
// app, so "market://details?id=X" becomes the store's web page for X.
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

inline bool isPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
      return false;
  return true;
}

// The https URL to open, or nothing for a URL the desktop will not open
// (another scheme, a malformed store link, blanks or control characters).
inline std::optional<std::string> desktopUrlFor(std::string_view url, std::string_view storeHost) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return std::nullopt;
  constexpr std::string_view market = "market://details?id=";
  if (url.starts_with(market)) {
    std::string_view id = url.substr(market.size());
    if (!isPackageId(id) || storeHost.empty()) return std::nullopt;
    return "https://" + std::string(storeHost) + "/store/apps/details?id=" + std::string(id);
  }
  constexpr std::string_view https = "https://";
  if (url.starts_with(https) && url.size() > https.size()) return std::string(url);
  return std::nullopt;
}

}  // namespace desktop
