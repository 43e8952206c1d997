/*
 * Keeps an object's place in the tree and derives its size, local position and world rect on
 * demand from the parent chain. The transform setters store a value only when it differs, then
 * call moved() so the engine can note the change. Reading goes from parent size to anchor
 * reference to local position to world position; setSize and setLocalPosition run the same sums
 * backwards against the current parent, so they hold only until that parent or the anchors change.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/component_kinds.h"
#include "engine/core/engine.h"
#include "engine/core/script.h"

namespace eng {

Object::Object(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), slotId_(engine.objectSlots_.acquire(this)) {}
Object::~Object() { engine_->objectSlots_.release(slotId_); }

// A null object gives a handle with no slot table and a default id.
Handle<Object>::Handle(Object* o) : slots_(o ? &o->engine().objectSlots() : nullptr), id_(o ? o->slotId() : SlotId{}) {}

void abortGoneObject() { abortStep("the object is gone"); }

std::string Object::kindName(ComponentKind k) { return std::string(componentKind(k).name); }

void Object::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // The check must come before the push below: tryGet would otherwise find the new component, and
  // the object would never be listed. A second ScrollView on the same object does not list it
  // twice.
  if (c->kind() == ComponentKind::ScrollView && !tryGet(ComponentKind::ScrollView))
    engine_->scrollViews_.push_back(this);
  components_.push_back(std::move(c));
  engine_->markPainted(*this);
}

void Object::addScript(std::unique_ptr<Script> s) {
  // Taken before the move empties s. The object's component list owns the script; allScripts_ only
  // points at it.
  Script* raw = s.get();
  attach(std::move(s));
  engine_->allScripts_.push_back(raw);
}

void Object::setActive(bool on) {
  if (active_ != on) {
    active_ = on;
    moved();
  }
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

// Only the root's flag counts, so a child's own root_surviving_ has no effect while it has a
// parent.
bool Object::surviving() const {
  const Object* r = this;
  while (r->parent_) r = r->parent_;
  return r->root_surviving_;
}

void Object::moved() { engine_->markMoved(*this); }

void Object::setParent(Object* newParent, bool keepWorld) {
  if (newParent == parent_) {
    return;
  }
  // Starts at newParent itself, so an object cannot become its own parent either. It runs before
  // any change, so an abandoned step leaves the tree as it was.
  for (Object* p = newParent; p; p = p->parent_)
    if (p == this) abortStep("cannot make \"" + name_ + "\" a child of its own descendant");
  Vec3 wpos{}, wscale{};
  if (keepWorld) {
    wpos = worldPosition();
    wscale = worldScale();
  }
  // Read while the old chain is still linked; an object that becomes a root carries on its former
  // root's answer.
  bool wasSurviving = surviving();
  engine_->detachFromParentList(this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
  } else {
    root_surviving_ = wasSurviving;
    engine_->rootListFor(this, true);
  }
  if (keepWorld) {
    Vec3 pw = newParent ? newParent->worldPosition()
                        : Vec3{engine_->canvasSize().x * 0.5f, engine_->canvasSize().y * 0.5f, 0};
    Vec3 ps = newParent ? newParent->worldScale() : Vec3{1, 1, 1};
    // A parent scale of 0 has no inverse, so the result is 0 rather than infinity or NaN.
    // Otherwise, with the parent at x 400 and scale 2, world x 500 becomes local x 50.
    auto div = [](double a, double b) { return b == 0 ? 0.0 : a / b; };
    scale_ = Vec3{static_cast<float>(div(wscale.x, ps.x)), static_cast<float>(div(wscale.y, ps.y)),
                  static_cast<float>(div(wscale.z, ps.z))};
    Vec3 local{static_cast<float>(div(static_cast<double>(wpos.x) - pw.x, ps.x)),
               static_cast<float>(div(static_cast<double>(wpos.y) - pw.y, ps.y)),
               static_cast<float>(div(static_cast<double>(wpos.z) - pw.z, ps.z))};
    setLocalPosition(local);
  }
  // Needed even after setLocalPosition, which reports nothing when the anchored position comes out
  // equal, and because scale_ was written directly.
  moved();
}

void Object::setAnchors(Vec2 min, Vec2 max) {
  if (!(anchorMin_ == min) || !(anchorMax_ == max)) {
    anchorMin_ = min;
    anchorMax_ = max;
    moved();
  }
}

void Object::setPivot(Vec2 p) {
  if (!(pivot_ == p)) {
    pivot_ = p;
    moved();
  }
}

void Object::setAnchoredPosition(Vec3 p) {
  if (!(anchored_ == p)) {
    anchored_ = p;
    moved();
  }
}

void Object::setSizeDelta(Vec2 s) {
  if (!(sizeDelta_ == s)) {
    sizeDelta_ = s;
    moved();
  }
}

Vec2 Object::parentSize() const { return parent_ ? parent_->size() : engine_->canvasSize(); }

// On an axis where the anchors differ, sizeDelta is added to the anchored span: a parent 800 wide,
// anchors 0 to 1 and a delta of -40 give 760.
Vec2 Object::size() const {
  if (anchorMin_ == anchorMax_) return sizeDelta_;
  Vec2 ps = parentSize();
  return Vec2{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void Object::setSize(Vec2 s) {
  if (anchorMin_ == anchorMax_) {
    setSizeDelta(s);
    return;
  }
  Vec2 ps = parentSize();
  setSizeDelta(Vec2{s.x - ps.x * (anchorMax_.x - anchorMin_.x), s.y - ps.y * (anchorMax_.y - anchorMin_.y)});
}

// With a parent 800 wide, its pivot at 0.5 and both anchors at 0, x is 800 * (0 - 0.5) = -400. A
// root uses the canvas as its parent, with a centred pivot.
Vec2 Object::anchorReference() const {
  // The parent's rect in its own local space runs from -pivot*size to
  // (1-pivot)*size; the reference point lerps the anchors by our pivot.
  Vec2 ps = parentSize();
  Vec2 pp = parent_ ? parent_->pivot_ : Vec2{0.5f, 0.5f};
  float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
  float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
  return Vec2{ps.x * (ax - pp.x), ps.y * (ay - pp.y)};
}

Vec3 Object::localPosition() const {
  Vec2 ref = anchorReference();
  return Vec3{ref.x + anchored_.x, ref.y + anchored_.y, anchored_.z};
}

void Object::setLocalPosition(Vec3 p) {
  Vec2 ref = anchorReference();
  setAnchoredPosition(Vec3{p.x - ref.x, p.y - ref.y, p.z});
}

void Object::setScale(Vec3 s) {
  if (!(scale_ == s)) {
    scale_ = s;
    moved();
  }
}

Vec3 Object::worldScale() const {
  Vec3 s = scale_;
  for (const Object* p = parent_; p; p = p->parent_) {
    s.x *= p->scale_.x;
    s.y *= p->scale_.y;
    s.z *= p->scale_.z;
  }
  return s;
}

Vec3 Object::worldPosition() const {
  Vec3 local = localPosition();
  if (!parent_) {
    Vec2 c = engine_->canvasSize();
    return Vec3{c.x * 0.5f + local.x, c.y * 0.5f + local.y, local.z};
  }
  Vec3 pw = parent_->worldPosition();
  Vec3 ps = parent_->worldScale();
  return Vec3{pw.x + ps.x * local.x, pw.y + ps.y * local.y, pw.z + ps.z * local.z};
}

// A negative scale swaps the edges, hence the min and max: width 100, pivot 0.5 and scale -1 at x
// 0 give x0 = 50 and x1 = -50.
WorldRect Object::worldRect() const {
  Vec3 w = worldPosition();
  Vec3 s = worldScale();
  Vec2 sz = size();
  float x0 = w.x - pivot_.x * sz.x * s.x;
  float y0 = w.y - pivot_.y * sz.y * s.y;
  float x1 = x0 + sz.x * s.x;
  float y1 = y0 + sz.y * s.y;
  return WorldRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace eng
