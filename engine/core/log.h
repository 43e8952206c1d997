#pragma once
// Two separate channels: the app's log (exactly the lines the app writes) and
// the engine's diagnostics (abandoned steps, design and store problems).
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace eng {

class LineChannel {
 public:
  using Sink = std::function<void(const std::string&)>;
  // Lines kept for a reader of lines() when no sink takes them: the newest
  // kTail only, so a long run does not grow for ever.
  static constexpr size_t kTail = 4096;

  // A host that writes the lines out gives a sink; they are then not kept.
  void write(std::string line) {
    if (sink_) {
      sink_(line);
      return;
    }
    if (lines_.size() == kTail) lines_.pop_front();
    lines_.push_back(std::move(line));
  }
  // Lines written before the sink stay in lines() for the host to pass on.
  void setSink(Sink s) { sink_ = std::move(s); }
  const std::deque<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
  Sink sink_;
};

class AppLog : public LineChannel {};
class Diagnostics : public LineChannel {};

}  // namespace eng
