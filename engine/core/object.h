#pragma once
// A named UI object: active flag, ordered children, a rect transform and its
// components. World positions are derived on demand from the parent chain, so
// a value read right after a write is exact.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace eng {

class Engine;
class Script;

class Object {
 public:
  Object(Engine& engine, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }

  bool activeSelf() const { return active_; }
  void setActive(bool on);
  bool activeInHierarchy() const;
  bool destroyed() const { return destroyed_; }
  bool surviving() const;
  SlotId slotId() const { return slotId_; }  // for handles

  // Tree.
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Moves under a new parent (null: a root of its page). With keepWorld the
  // object stays where it is on screen (position and scale).
  void setParent(Object* newParent, bool keepWorld = true);

  // Rect transform. The anchored position is the pivot's offset from the
  // anchor reference point in the parent; the local position is the pivot's
  // offset from the parent's pivot.
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 p);
  Vec3 anchoredPosition() const { return anchored_; }
  void setAnchoredPosition(Vec3 p);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 s);
  Vec2 size() const;     // the rect's size
  void setSize(Vec2 s);  // sets sizeDelta so that size() == s
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  Vec3 scale() const { return scale_; }
  void setScale(Vec3 s);
  Vec3 worldPosition() const;  // of the pivot
  Vec3 worldScale() const;
  WorldRect worldRect() const;

  // Components.
  template <class T>
  T& add() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  void addScript(std::unique_ptr<Script> s);
  template <class T>
  T* tryGet() const {
    return static_cast<T*>(tryGet(T::kKind));
  }
  // The first component of a kind, or null.
  Component* tryGet(ComponentKind kind) const {
    for (auto& c : components_)
      if (c->kind() == kind) return c.get();
    return nullptr;
  }
  // The component, or the current step is abandoned.
  template <class T>
  T& get() const {
    if (T* c = tryGet<T>()) return *c;
    abortStep("object \"" + name_ + "\" has no " + kindName(T::kKind));
  }
  // First on the object itself, else depth first among its descendants.
  template <class T>
  T* tryGetInChildren() const {
    if (T* c = tryGet<T>()) return c;
    for (Object* ch : children_)
      if (T* c = ch->tryGetInChildren<T>()) return c;
    return nullptr;
  }
  template <class T>
  T& getInChildren() const {
    if (T* c = tryGetInChildren<T>()) return *c;
    abortStep("object \"" + name_ + "\" has no " + kindName(T::kKind) + " on it or below it");
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  static std::string kindName(ComponentKind k);

  // The engine's visual version at the last change of what this object
  // paints (its components), and of where it lies (its rect, parent and
  // active flag; its children move with it). Renderers redraw by them.
  uint64_t paintedAt() const { return paintedAt_; }
  uint64_t movedAt() const { return movedAt_; }
  // The latest of those over the object and everything below it, and of a
  // child joining or leaving it: a subtree that kept it draws as it did.
  uint64_t subtreeChangedAt() const { return subtreeChangedAt_; }

 private:
  friend class Engine;
  void attach(std::unique_ptr<Component> c);
  Vec2 parentSize() const;
  Vec2 anchorReference() const;  // in the parent's local space
  void moved();

  Engine* engine_;
  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec3 anchored_{};
  Vec2 sizeDelta_{100, 100};
  Vec3 scale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
  size_t slot_ = 0;  // index in the engine's object table
  SlotId slotId_;    // stable slot in the engine's slot table, for handles
  bool root_surviving_ = false;
  uint64_t paintedAt_ = 0;
  uint64_t movedAt_ = 0;
  uint64_t subtreeChangedAt_ = 0;
};

}  // namespace eng
