#pragma once
// Handles: references to objects (and their components) that read as empty
// once the object is gone. Every object takes a slot in its engine's slot
// table while it lives; a slot freed by a destroyed object is handed to a
// later one with a new generation, so an old handle never resolves to the
// newcomer. Whoever keeps an object beyond the current step (the input
// router, scroll views, scripts) keeps a handle, and no one has to be told
// when an object goes.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/types.h"

namespace eng {

class Object;

struct SlotId {
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  uint32_t index = kNone;
  uint32_t generation = 0;
};

class ObjectSlots {
 public:
  SlotId acquire(Object* o) {
    if (free_.empty()) {
      slots_.push_back(Slot{o, 0});
      return SlotId{static_cast<uint32_t>(slots_.size() - 1), 0};
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    slots_[index].object = o;
    return SlotId{index, slots_[index].generation};
  }
  void release(SlotId id) {
    Slot& s = slots_[id.index];
    s.object = nullptr;
    ++s.generation;
    free_.push_back(id.index);
  }
  Object* resolve(SlotId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object;
    uint32_t generation;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

[[noreturn]] void abortGoneObject();

template <class T>
class Handle;

// A handle to an object. It converts to a plain pointer (null once the
// object is gone), so it reads like one; `->` on an empty handle abandons
// the step instead of touching freed memory.
template <>
class Handle<Object> {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}          // NOLINT: reads like a pointer
  Handle(Object* o);                 // NOLINT
  Handle(Object& o) : Handle(&o) {}  // NOLINT

  Object* get() const { return slots_ ? slots_->resolve(id_) : nullptr; }
  operator Object*() const { return get(); }  // NOLINT
  Object* operator->() const {
    Object* o = get();
    if (!o) abortGoneObject();
    return o;
  }
  Object& operator*() const { return *operator->(); }
  // Was set to an object that has gone since.
  bool expired() const { return slots_ && !get(); }
  void reset() { *this = Handle(); }

 private:
  const ObjectSlots* slots_ = nullptr;
  SlotId id_;
};

using ObjectHandle = Handle<Object>;

// A handle to a component: empty once its object is gone (components live
// exactly as long as their object).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}                                            // NOLINT
  Handle(T* c) : owner_(c ? &c->object() : nullptr), component_(c) {}  // NOLINT
  Handle(T& c) : Handle(&c) {}                                         // NOLINT

  T* get() const { return owner_.get() ? component_ : nullptr; }
  operator T*() const { return get(); }  // NOLINT
  T* operator->() const {
    T* c = get();
    if (!c) abortGoneObject();
    return c;
  }
  T& operator*() const { return *operator->(); }
  bool expired() const { return owner_.expired(); }
  void reset() { *this = Handle(); }

 private:
  ObjectHandle owner_;
  T* component_ = nullptr;
};

}  // namespace eng
