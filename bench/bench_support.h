#pragma once
// Shared by every benchmark of the one bench binary.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace bench {

// Calls of the global operator new so far (the binary replaces it).
uint64_t allocations();

// This thread's CPU time: on a loaded machine a sample then leaves out the
// time the thread waited for a core, which wall time would add at random.
struct Clock {
  using time_point = double;
  static double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
};
inline double secondsSince(Clock::time_point t) { return Clock::now() - t; }

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  return v[mid];
}

// One memcpy of `bytes` from a buffer to another, timed: the floor a frame
// of that many bytes is compared with.
class CopyFloor {
 public:
  explicit CopyFloor(size_t bytes) : a_(bytes, 1), b_(bytes, 2) {}
  double sample();

 private:
  std::vector<uint8_t> a_, b_;
  uint8_t tick_ = 0;
};

// The least, the median and the most of samples.
struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread spreadOf(const std::vector<double>& v);

// The warm floor of a frame of `bytes`: at least `n` copies (and at least
// 200) of the same bytes, in a loop of their own after a few that map the
// buffers' pages and bring them into the cache.
Spread warmCopies(size_t bytes, size_t n);

// The book texts beside the repository, when they are there.
std::optional<std::filesystem::path> realContent();

}  // namespace bench
