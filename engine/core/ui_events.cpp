// Pointer, keyboard and text input: hit testing, clicks, drags, wheel and the
// focused input field.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace eng {

namespace {

constexpr float kDragThreshold = 10.0f;  // canvas units before a press becomes a drag

// Text and Image must also have their raycast flag on; for RichText being enabled is enough. An
// object with none of the three is passed through, though its children can still be hit.
bool isRaycastTarget(const Object& o) {
  if (const Image* i = o.tryGet<Image>(); i && i->enabled() && i->raycastTarget()) return true;
  if (const Text* t = o.tryGet<Text>(); t && t->enabled() && t->raycastTarget()) return true;
  if (const RichText* r = o.tryGet<RichText>(); r && r->enabled()) return true;
  return false;
}

struct Hit {
  Object* top = nullptr;
};

// Walks depth first and lets each later hit overwrite the last, so a child wins over its parent
// and a later sibling over an earlier one. An inactive or destroyed object takes its whole subtree
// out of the test. A child is tested even where the point lies outside its parent's rect.
void hitVisit(Object* o, Vec2 p, bool clipped, Hit& hit) {
  if (!o->activeSelf() || o->destroyed()) return;
  WorldRect r = o->worldRect();
  if (!clipped && r.contains(p) && isRaycastTarget(*o)) hit.top = o;
  // A scroll view masks its content to its own rect.
  bool clipKids = clipped;
  if (ScrollView* sv = o->tryGet<ScrollView>()) {
    Object& vp = sv->viewport ? *sv->viewport : *o;
    // The flag is handed down, never cleared, so everything below the scroll view is masked at
    // this point, while the scroll view itself was already tested above.
    if (!vp.worldRect().contains(p)) clipKids = true;
  }
  for (Object* c : o->children()) hitVisit(c, p, clipKids, hit);
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so no half character stays
// behind: for the bytes C3 A9 it goes from A9 to C3 and drops both.
void removeLastChar(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.resize(i);
}

}  // namespace

// The surviving roots are visited second, so they win over the page roots wherever both are hit.
Object* Engine::hitTest(Vec2 p) const {
  Hit hit;
  for (Object* r : pageRoots_) hitVisit(r, p, false, hit);
  for (Object* r : survivingRoots_) hitVisit(r, p, false, hit);
  return hit.top;
}

// Climbs from the object hit to its root and takes the nearest button, field and scroller
// separately. A press on a button inside a scroll view holds both, and pointerMove or pointerUp
// settles whether it was a drag or a click.
void Engine::pointerDown(Vec2 p) {
  press_ = Press{};
  press_.active = true;
  press_.start = press_.last = p;
  for (Object* o = hitTest(p); o; o = o->parent()) {
    if (!press_.button)
      if (Button* b = o->tryGet<Button>(); b && b->enabled() && b->interactable()) press_.button = o;
    if (!press_.field)
      if (InputField* f = o->tryGet<InputField>(); f && f->enabled()) press_.field = o;
    // One press drives a scrollbar or a scroll view, not both: the nearest wins, and on the same
    // object the scrollbar.
    if (!press_.scrollbar && !press_.scroll) {
      if (Scrollbar* s = o->tryGet<Scrollbar>(); s && s->enabled()) press_.scrollbar = o;
      else if (ScrollView* v = o->tryGet<ScrollView>(); v && v->enabled()) press_.scroll = o;
    }
  }
  if (press_.button) press_.button->get<Button>().setPressedNow(true);
}

// Scrolls by setting the vertical scrollbar's value, so a view without content or that bar stays
// put. With content 500 high in a viewport of 300 the overflow is 200, and 50 units lower the
// value by 0.25.
void Engine::scrollBy(ScrollView& sv, float units) {
  Object& vp = sv.viewport ? *sv.viewport : sv.object();
  if (!sv.content || !sv.verticalScrollbar) return;
  Scrollbar* bar = sv.verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return;
  WorldRect vr = vp.worldRect();
  WorldRect cr = sv.content->worldRect();
  float overflow = (cr.y1 - cr.y0) - (vr.y1 - vr.y0);
  // Content that fits has nowhere to go, and the division below needs a positive overflow.
  if (overflow <= 0) return;
  // Moving the content up (positive units) shows what lies below: value falls.
  bar->setValue(std::clamp(bar->value() - units / overflow, 0.0f, 1.0f));
}

void Engine::pointerMove(Vec2 p) {
  input_.pos_ = p;
  if (!press_.active) return;
  Vec2 d{p.x - press_.last.x, p.y - press_.last.y};
  if (!press_.dragging) {
    float dx = p.x - press_.start.x, dy = p.y - press_.start.y;
    // With nothing to scroll the press never becomes a drag, so it can still click however far it
    // wanders.
    if (std::sqrt(dx * dx + dy * dy) < kDragThreshold || (!press_.scrollbar && !press_.scroll)) return;
    press_.dragging = true;
    // From here on the press cannot click: pointerUp returns early for a drag.
    if (press_.button) press_.button->get<Button>().setPressedNow(false);
    // Measured from the start, so the distance covered before the threshold is not lost.
    d = Vec2{dx, dy};
  }
  press_.last = p;
  if (press_.scrollbar) {
    Scrollbar& bar = press_.scrollbar->get<Scrollbar>();
    WorldRect r = press_.scrollbar->worldRect();
    bool vertical = bar.direction() == ScrollDirection::BottomToTop || bar.direction() == ScrollDirection::TopToBottom;
    // The room the handle has to move in: a bar 200 long with size 0.25 leaves 150, so a move of
    // 30 changes the value by 0.2.
    float track = (vertical ? r.y1 - r.y0 : r.x1 - r.x0) * (1 - std::clamp(bar.size(), 0.0f, 1.0f));
    if (track <= 0) return;
    float along = vertical ? d.y : d.x;
    if (bar.direction() == ScrollDirection::TopToBottom || bar.direction() == ScrollDirection::RightToLeft) along = -along;
    bar.setValue(std::clamp(bar.value() + along / track, 0.0f, 1.0f));
  } else if (press_.scroll) {
    scrollBy(press_.scroll->get<ScrollView>(), d.y);
  }
}

void Engine::pointerUp(Vec2 p) {
  input_.pos_ = p;
  if (!press_.active) return;
  Press pr = press_;
  // Cleared before focus changes and listeners run, so the press is already over for them.
  press_ = Press{};
  if (pr.button)
    if (Button* b = pr.button->tryGet<Button>()) b->setPressedNow(false);
  if (pr.dragging) return;
  // Focus follows taps: a tap on a field focuses it, a tap elsewhere blurs.
  InputField* field = pr.field ? pr.field->tryGet<InputField>() : nullptr;
  // The old field is blurred before the new one gets focus; a second tap on the same field skips
  // the blur.
  if (focused_ && focused_ != field) focused_->setFocused(false);
  focused_ = field;
  if (field) field->setFocused(true);
  if (!pr.button) return;
  bool still = false;
  // The release counts when it lands on the button or anything inside it, so a pointer that left
  // and came back still clicks.
  for (Object* o = hitTest(p); o; o = o->parent())
    if (o == pr.button) still = true;
  if (!still) return;
  Button* b = pr.button->tryGet<Button>();
  // Checked again because the button may have been disabled between press and release.
  if (!b || !b->enabled() || !b->interactable()) return;
  // Listeners may add listeners or destroy the button: run a copy.
  auto listeners = b->listeners();
  for (auto& fn : listeners) runStep("click handler", nullptr, fn);
}

void Engine::typeText(const std::string& utf8) {
  if (!focused_ || focused_->object().destroyed() || !focused_->object().activeInHierarchy()) return;
  // Key by key, so a character limit and the hint label apply as they would.
  size_t i = 0;
  while (i < utf8.size()) {
    size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    // The text is read back for each character, so the next one is added to what the field
    // actually kept.
    focused_->setText(focused_->text() + utf8.substr(i, n));
    i += n;
  }
}

void Engine::eraseChar() {
  if (!focused_) return;
  std::string t = focused_->text();
  removeLastChar(t);
  focused_->setText(std::move(t));
}

void Engine::pressKey(Key k) {
  switch (k) {
    case Key::Back: input_.back_ = true; break;
    case Key::Backspace: eraseChar(); break;
    case Key::Enter:
      if (focused_) focused_->setFocused(false);
      // Forgetting the field as well as blurring it leaves later keys and text without a target
      // until the next tap.
      focused_ = nullptr;
      break;
    default: break;
  }
}

// Pressed, released and back hold for one call only, while the position and the down state carry
// over. A press and release in the same batch sets both flags and ends with the pointer up.
void Engine::handleInput(const FrameInput& in) {
  input_.back_ = false;
  input_.pressed_ = false;
  input_.released_ = false;
  for (const PointerEvent& e : in.pointer) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        input_.pressed_ = true;
        input_.down_ = true;
        input_.pos_ = e.pos;
        pointerDown(e.pos);
        break;
      case PointerEvent::Kind::Move: pointerMove(e.pos); break;
      case PointerEvent::Kind::Up:
        input_.released_ = true;
        input_.down_ = false;
        pointerUp(e.pos);
        break;
    }
  }
  // Keys come before text, so a Backspace in the same frame erases from the old text, not from
  // what is typed now.
  for (Key k : in.keys) pressKey(k);
  if (!in.typed.empty()) typeText(in.typed);
  if (in.wheel != 0) {
    for (Object* o = hitTest(in.wheelPos); o; o = o->parent())
      if (ScrollView* sv = o->tryGet<ScrollView>(); sv && sv->enabled()) {
        // Only the nearest enabled scroll view moves. The sign turns a positive wheel into
        // negative units, which raises the bar's value and shows what lies above.
        scrollBy(*sv, -in.wheel * sv->scrollSensitivity);
        break;
      }
  }
}

}  // namespace eng
