#pragma once
// Shares the store link of the app through the share sheet, from the button
// "Buttonshare" when its page has one.
#include <string>

#include "engine/core/script.h"

namespace app {

struct Settings;

class share1 : public eng::Script {
 public:
  void start() override;
  static void OnShareClicked(eng::Engine& e);

  // https://<store host>/store/apps/details?id=<package id>
  static std::string storeLink(const Settings& settings);
};

}  // namespace app
