/*
 * Neither part is escaped, so both must already be fit for a URL.
 */
#include "app/share/store_page.h"

namespace app {

std::string storePageAddress(std::string_view storeHost, std::string_view packageId) {
  return "https://" + std::string(storeHost) + "/store/apps/details?id=" + std::string(packageId);
}

}  // namespace app
