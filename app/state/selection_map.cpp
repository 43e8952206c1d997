#include "app/state/selection_map.h"

#include <stdexcept>

namespace app {

bool SelectionMap::remove(int32_t key) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].entry && slots_[i].entry->first == key) {
      slots_[i].entry.reset();
      freed_.push_back(i);
      --count_;
      return true;
    }
  }
  return false;
}

void SelectionMap::add(int32_t key, std::string value) {
  if (contains(key)) throw std::invalid_argument("key already present");
  if (!freed_.empty()) {
    size_t i = freed_.back();
    freed_.pop_back();
    slots_[i].entry.emplace(key, std::move(value));
  } else {
    slots_.push_back(Slot{std::make_pair(key, std::move(value))});
  }
  ++count_;
}

bool SelectionMap::contains(int32_t key) const {
  for (const Slot& s : slots_)
    if (s.entry && s.entry->first == key) return true;
  return false;
}

std::vector<int32_t> SelectionMap::keys() const {
  std::vector<int32_t> k;
  for (const Slot& s : slots_)
    if (s.entry) k.push_back(s.entry->first);
  return k;
}

const std::string& SelectionMap::at(int32_t key) const {
  for (const Slot& s : slots_)
    if (s.entry && s.entry->first == key) return s.entry->second;
  throw std::out_of_range("no selected verse " + std::to_string(key));
}

}  // namespace app
