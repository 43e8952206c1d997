#pragma once
// The verse selection: row index -> verse string, enumerated in the order in
// which keys were first added. A key removed and added again at once takes
// back the place it had (the freed place is reused first), so re-selecting a
// verse never moves it to the end.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

class SelectionMap {
 public:
  bool remove(int32_t key);
  void add(int32_t key, std::string value);  // the key must not be present
  bool contains(int32_t key) const;
  int32_t count() const { return count_; }
  // Keys in enumeration order.
  std::vector<int32_t> keys() const;
  const std::string& at(int32_t key) const;  // throws std::out_of_range

 private:
  struct Slot {
    std::optional<std::pair<int32_t, std::string>> entry;
  };
  std::vector<Slot> slots_;
  std::vector<size_t> freed_;  // most recently freed last
  int32_t count_ = 0;
};

}  // namespace app
