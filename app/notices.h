#pragma once
// Short messages for the user that the host shows over the app (a toast):
// what the app says when something the user asked for did not happen.
#include <functional>
#include <string>

namespace app {

struct Notices {
  std::function<void(const std::string& message)> show;  // empty: the host shows none
  void operator()(const std::string& message) const {
    if (show) show(message);
  }
};

}  // namespace app
