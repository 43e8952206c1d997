#pragma once
// Two separate channels: the app's log (exactly the lines the app writes) and
// the engine's diagnostics (abandoned steps, design and store problems).
#include <functional>
#include <string>
#include <vector>

namespace eng {

class LineChannel {
 public:
  using Sink = std::function<void(const std::string&)>;
  void write(std::string line) {
    if (sink_) sink_(line);
    lines_.push_back(std::move(line));
  }
  void setSink(Sink s) { sink_ = std::move(s); }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  Sink sink_;
};

class AppLog : public LineChannel {};
class Diagnostics : public LineChannel {};

}  // namespace eng
