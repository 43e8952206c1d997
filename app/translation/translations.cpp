#include "app/translation/translations.h"

#include <stdexcept>

namespace app {

void Translations::use(const std::string& version) {
  for (size_t k = 0; k < editions_.size(); ++k) {
    if (editions_[k]->version != version) continue;
    current_ = k;
    shown_ = editions_[k]->texts;
    return;
  }
  throw std::invalid_argument("translation not loaded: " + version);
}

std::optional<std::string> Translations::switchToNext() {
  if (!canSwitch()) return std::nullopt;
  use(editions_[(current_ + 1) % editions_.size()]->version);
  return choice_.write(current().version);
}

}  // namespace app
