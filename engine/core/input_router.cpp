#include "engine/core/input_router.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/text/utf8.h"

namespace eng {

namespace {

constexpr float kDragThreshold = 10.0f;  // canvas units before a press becomes a drag

bool isRaycastTarget(const Object& o) {
  if (const Image* i = o.tryGet<Image>(); i && i->enabled() && i->raycastTarget()) return true;
  if (const Text* t = o.tryGet<Text>(); t && t->enabled() && t->raycastTarget()) return true;
  if (const RichText* r = o.tryGet<RichText>(); r && r->enabled()) return true;
  return false;
}

// Later in hierarchy order draws on top, so the last match wins.
void hitVisit(Object& o, Vec2 p, bool clipped, Object*& top) {
  if (!o.activeSelf() || o.destroyed()) return;
  if (!clipped && o.worldRect().contains(p) && isRaycastTarget(o)) top = &o;
  // A scroll view masks its content to its own rect.
  bool clipKids = clipped;
  if (ScrollView* sv = o.tryGet<ScrollView>()) {
    Object& vp = sv->viewport ? *sv->viewport : o;
    if (!vp.worldRect().contains(p)) clipKids = true;
  }
  for (Object* c : o.children()) hitVisit(*c, p, clipKids, top);
}

bool clickable(const Button* b) { return b && b->enabled() && b->interactable(); }

}  // namespace

Object* InputRouter::hitTest(Vec2 p) const {
  Object* top = nullptr;
  engine_.forEachRoot([&](Object& r) { hitVisit(r, p, false, top); });
  return top;
}

bool InputRouter::isUnder(Object& target, Vec2 p) const {
  for (Object* o = hitTest(p); o; o = o->parent())
    if (o == &target) return true;
  return false;
}

void InputRouter::reset() {
  press_ = Press{};
  focused_.reset();
}

void InputRouter::dropIfLost() {
  if (press_.lost()) press_ = Press{};
}

// --- pointer -------------------------------------------------------------------

void InputRouter::pointerDown(Vec2 p) {
  press_ = Press{};
  press_.active = true;
  press_.start = press_.last = p;
  for (Object* o = hitTest(p); o; o = o->parent()) {
    if (!press_.button && clickable(o->tryGet<Button>())) press_.button = o;
    if (!press_.field)
      if (InputField* f = o->tryGet<InputField>(); f && f->enabled()) press_.field = o;
    if (!press_.scrollbar && !press_.scroll) {
      if (Scrollbar* s = o->tryGet<Scrollbar>(); s && s->enabled()) press_.scrollbar = o;
      else if (ScrollView* v = o->tryGet<ScrollView>(); v && v->enabled()) press_.scroll = o;
    }
  }
  if (press_.button) press_.button->get<Button>().setPressedNow(true);
}

void InputRouter::pointerMove(Vec2 p) {
  state_.pos_ = p;
  dropIfLost();
  if (!press_.active) return;
  Vec2 d{p.x - press_.last.x, p.y - press_.last.y};
  if (!press_.dragging) {
    float dx = p.x - press_.start.x, dy = p.y - press_.start.y;
    if (std::sqrt(dx * dx + dy * dy) < kDragThreshold || (!press_.scrollbar && !press_.scroll)) return;
    press_.dragging = true;
    if (press_.button) press_.button->get<Button>().setPressedNow(false);
    d = Vec2{dx, dy};
  }
  press_.last = p;
  if (Object* barObject = press_.scrollbar) {
    Scrollbar& bar = barObject->get<Scrollbar>();
    WorldRect r = barObject->worldRect();
    bool vertical = bar.direction() == ScrollDirection::BottomToTop || bar.direction() == ScrollDirection::TopToBottom;
    float track = (vertical ? r.y1 - r.y0 : r.x1 - r.x0) * (1 - std::clamp(bar.size(), 0.0f, 1.0f));
    if (track <= 0) return;
    float along = vertical ? d.y : d.x;
    if (bar.direction() == ScrollDirection::TopToBottom || bar.direction() == ScrollDirection::RightToLeft) along = -along;
    bar.setValue(std::clamp(bar.value() + along / track, 0.0f, 1.0f));
  } else if (Object* scroll = press_.scroll) {
    scrollBy(scroll->get<ScrollView>(), d.y);
  }
}

void InputRouter::pointerUp(Vec2 p) {
  state_.pos_ = p;
  dropIfLost();
  if (!press_.active) return;
  Press pr = press_;
  press_ = Press{};
  if (Object* b = pr.button)
    if (Button* button = b->tryGet<Button>()) button->setPressedNow(false);
  if (pr.dragging) return;
  // Focus follows taps: a tap on a field focuses it, a tap elsewhere blurs.
  Object* fieldObject = pr.field;
  setFocus(fieldObject ? fieldObject->tryGet<InputField>() : nullptr);
  Object* buttonObject = pr.button;
  if (!buttonObject || !isUnder(*buttonObject, p)) return;
  if (Button* b = buttonObject->tryGet<Button>(); clickable(b)) runListeners(*b);
}

void InputRouter::setFocus(InputField* field) {
  InputField* old = focused_;
  if (old && old != field) old->setFocused(false);
  focused_ = field;
  if (field) field->setFocused(true);
}

// --- actions -------------------------------------------------------------------

bool InputRouter::click(Object& o) {
  if (o.destroyed() || !o.activeInHierarchy()) return false;
  Button* b = o.tryGet<Button>();
  if (!clickable(b)) return false;
  runListeners(*b);
  return true;
}

void InputRouter::runListeners(const Button& b) {
  // Listeners may add listeners or destroy the button: run a copy.
  auto listeners = b.listeners();
  for (auto& fn : listeners) engine_.runStep("click handler", nullptr, fn);
}

bool InputRouter::scrollByPages(float pages) {
  ScrollView* target = firstScrollView();
  if (!target) return false;
  Object& vp = target->viewport ? *target->viewport : target->object();
  const WorldRect vr = vp.worldRect();
  Scrollbar* bar = target->verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return false;
  const float before = bar->value();
  scrollBy(*target, pages * (vr.y1 - vr.y0));
  return bar->value() != before;
}

void InputRouter::scrollBy(ScrollView& sv, float units) {
  Object& vp = sv.viewport ? *sv.viewport : sv.object();
  if (!sv.content || !sv.verticalScrollbar) return;
  Scrollbar* bar = sv.verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return;
  WorldRect vr = vp.worldRect();
  WorldRect cr = sv.content->worldRect();
  float overflow = (cr.y1 - cr.y0) - (vr.y1 - vr.y0);
  if (overflow <= 0) return;
  // Moving the content up (positive units) shows what lies below: value falls.
  bar->setValue(std::clamp(bar->value() - units / overflow, 0.0f, 1.0f));
}

ScrollView* InputRouter::firstScrollView() const {
  ScrollView* target = nullptr;
  engine_.forEachInOrder([&](Object& o) {
    if (target || o.destroyed() || !o.activeInHierarchy()) return;
    ScrollView* sv = o.tryGet<ScrollView>();
    if (sv && sv->enabled() && sv->content && sv->verticalScrollbar) target = sv;
  });
  return target;
}

void InputRouter::wheel(float notches, Vec2 at) {
  for (Object* o = hitTest(at); o; o = o->parent())
    if (ScrollView* sv = o->tryGet<ScrollView>(); sv && sv->enabled()) {
      scrollBy(*sv, -notches * sv->scrollSensitivity);
      return;
    }
}

// --- keys and text -------------------------------------------------------------

void InputRouter::typeText(const std::string& utf8) {
  InputField* f = focused_;
  if (!f || f->object().destroyed() || !f->object().activeInHierarchy()) return;
  // Character by character, so a character limit and the hint label apply as
  // they would for keys.
  for (size_t i = 0; i < utf8.size();) {
    const size_t from = i;
    text::utf8::next(utf8, i);
    f->setText(f->text() + utf8.substr(from, i - from));
  }
}

void InputRouter::eraseChar() {
  InputField* f = focused_;
  if (!f) return;
  std::string t = f->text();
  t.resize(text::utf8::lastStart(t));
  f->setText(std::move(t));
}

void InputRouter::pressKey(Key k) {
  switch (k) {
    case Key::Back: state_.back_ = true; break;
    case Key::Backspace: eraseChar(); break;
    case Key::Enter: setFocus(nullptr); break;
    default: break;
  }
}

// --- one frame -----------------------------------------------------------------

void InputRouter::deliver(const FrameInput& in) {
  state_.back_ = false;
  state_.pressed_ = false;
  state_.released_ = false;
  for (const PointerEvent& e : in.pointer) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        state_.pressed_ = true;
        state_.down_ = true;
        state_.pos_ = e.pos;
        pointerDown(e.pos);
        break;
      case PointerEvent::Kind::Move: pointerMove(e.pos); break;
      case PointerEvent::Kind::Up:
        state_.released_ = true;
        state_.down_ = false;
        pointerUp(e.pos);
        break;
    }
  }
  for (Key k : in.keys) pressKey(k);
  if (!in.typed.empty()) typeText(in.typed);
  if (in.wheel != 0) wheel(in.wheel, in.wheelPos);
}

}  // namespace eng
