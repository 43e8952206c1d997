#pragma once
// The store's web page of an app: the one place its address is built, for
// the share link and for hosts that open a store link in a browser.
#include <string>
#include <string_view>

namespace app {

// https://<store host>/store/apps/details?id=<package id>
std::string storePageAddress(std::string_view storeHost, std::string_view packageId);

}  // namespace app
