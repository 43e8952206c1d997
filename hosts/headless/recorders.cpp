#include "hosts/headless/recorders.h"

#include <nlohmann/json.hpp>

namespace headless {

bool LineFile::open(const std::string& path) {
  out_.open(path, std::ios::out | std::ios::trunc);
  return out_.is_open();
}

void LineFile::write(const std::string& line) {
  if (!out_.is_open()) return;
  out_ << line << '\n';
  out_.flush();
}

bool RecordingShareSheet::share(const eng::ShareRequest& request) {
  ++count_;
  file_.write(nlohmann::json(request.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return true;
}

bool RecordingUrlOpener::open(const std::string& url) {
  file_.write(url);
  return true;
}

}  // namespace headless
