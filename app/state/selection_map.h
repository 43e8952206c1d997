#pragma once
// The verse selection: (chapter, row) -> verse string, enumerated in the
// order in which keys were first added. The chapter is part of the key, so
// row 5 of one chapter and row 5 of another are two verses. A key removed and added again at once takes
// back the place it had (the freed place is reused first), so re-selecting a
// verse never moves it to the end.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct VerseKey {
  int32_t chapter = 0;  // 0-based, as the reader counts them
  int32_t row = 0;      // the row on the reader page (the verse number)
  bool operator==(const VerseKey&) const = default;
};

class SelectionMap {
 public:
  bool remove(VerseKey key);
  void add(VerseKey key, std::string value);  // the key must not be present
  bool contains(VerseKey key) const;
  int32_t count() const { return count_; }
  // Keys in enumeration order.
  std::vector<VerseKey> keys() const;
  const std::string& at(VerseKey key) const;  // throws std::out_of_range

 private:
  struct Slot {
    std::optional<std::pair<VerseKey, std::string>> entry;
  };
  std::vector<Slot> slots_;
  std::vector<size_t> freed_;  // most recently freed last
  int32_t count_ = 0;
};

}  // namespace app
