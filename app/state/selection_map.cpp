/*
 * Keeps the entries in a list of slots searched from the front; a removal empties its slot instead
 * of closing the gap, so the other keys keep their order.
 */
#include "app/state/selection_map.h"

#include <stdexcept>

namespace app {

bool SelectionMap::remove(VerseKey key) {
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

void SelectionMap::add(VerseKey key, std::string value) {
  if (contains(key)) throw std::invalid_argument("key already present");
  if (!freed_.empty()) {
    // The slot freed last is filled first: after slots 1 and then 3 are freed, the next add takes
    // 3 and the one after it 1.
    size_t i = freed_.back();
    freed_.pop_back();
    slots_[i].entry.emplace(key, std::move(value));
  } else {
    slots_.push_back(Slot{std::make_pair(key, std::move(value))});
  }
  ++count_;
}

bool SelectionMap::contains(VerseKey key) const {
  for (const Slot& s : slots_)
    if (s.entry && s.entry->first == key) return true;
  return false;
}

std::vector<VerseKey> SelectionMap::keys() const {
  std::vector<VerseKey> k;
  for (const Slot& s : slots_)
    if (s.entry) k.push_back(s.entry->first);
  return k;
}

// The reference holds only while the map is unchanged: an add may move the slots, and removing the
// key destroys the string.
const std::string& SelectionMap::at(VerseKey key) const {
  for (const Slot& s : slots_)
    if (s.entry && s.entry->first == key) return s.entry->second;
  throw std::out_of_range("no selected verse " + std::to_string(key.row) + " of chapter index " +
                          std::to_string(key.chapter));
}

}  // namespace app
