#pragma once
// Which URL a host opens for one the app asks for. A host without a store
// app (a desktop, a browser) opens "market://details?id=X" as the store's
// web page for X; any other https URL passes through.
#include <optional>
#include <string>
#include <string_view>

#include "app/share/store_page.h"

namespace host {

inline bool isPackageId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'))
      return false;
  return true;
}

// The https URL to open, or nothing for a URL the host will not open
// (another scheme, a malformed store link, blanks or control characters).
inline std::optional<std::string> openedUrlFor(std::string_view url, std::string_view storeHost) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return std::nullopt;
  constexpr std::string_view market = "market://details?id=";
  if (url.starts_with(market)) {
    std::string_view id = url.substr(market.size());
    if (!isPackageId(id) || storeHost.empty()) return std::nullopt;
    return app::storePageAddress(storeHost, id);
  }
  constexpr std::string_view https = "https://";
  if (url.starts_with(https) && url.size() > https.size()) return std::string(url);
  return std::nullopt;
}

}  // namespace host
