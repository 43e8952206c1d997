#pragma once
// The one thing the frame and the voice's worker thread share: requests go
// one way, results the other, each through a queue under its own lock. A
// stop is a request too: it tells the worker that everything asked before
// it is no longer wanted, so a long synthesis can end early.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace speech {

template <class T>
class Queue {
 public:
  void push(T item) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(item));
    }
    ready_.notify_one();
  }
  // Waits for an item.
  T pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !items_.empty(); });
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  // Waits up to `timeout` for an item.
  template <class Duration>
  std::optional<T> popFor(Duration timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return !items_.empty(); })) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  std::optional<T> tryPop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  // Generations: every item carries the one it was asked in; a newer one
  // announced here makes the older ones moot.
  void announce(uint64_t generation) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation > newest_) newest_ = generation;
  }
  bool moot(uint64_t generation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation < newest_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  uint64_t newest_ = 0;
};

}  // namespace speech
