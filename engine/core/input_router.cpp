/*
 * Turns one frame of pointer, key, text and wheel input into clicks, focus changes, scrolling,
 * swipes and zoom. A pointer press gathers its targets when it goes down, becomes a drag once it
 * has moved far enough, and ends at release as a tap, a glide or a swipe step. Vertical scrolling
 * here changes the scrollbar's value and a swipe changes the view's swipeShift; Engine::layout()
 * later moves the content from both. Glides and settling swipes run on between events through
 * stepGlides(). Canvas y grows upwards throughout.
 */
#include "engine/core/input_router.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/field_lines.h"
#include "engine/core/swipe.h"
#include "engine/text/utf8.h"

namespace eng {

namespace {

constexpr float kDragThreshold = 10.0f;  // canvas units before a press becomes a drag

// Images and texts count only with their raycast flag on, an enabled rich text always does. A
// Button without any of these is not hit itself; it gets presses through its children, because
// callers climb from the hit object to its parents.
bool isRaycastTarget(const Object& o) {
  if (const Image* i = o.tryGet<Image>(); i && i->enabled() && i->raycastTarget()) return true;
  if (const Text* t = o.tryGet<Text>(); t && t->enabled() && t->raycastTarget()) return true;
  if (const RichText* r = o.tryGet<RichText>(); r && r->enabled()) return true;
  return false;
}

// Later in hierarchy order draws on top, so the last match wins.
void hitVisit(Object& o, Vec2 p, bool clipped, Object*& top) {
  // Returns before the children are visited, so an inactive or destroyed object takes its whole
  // subtree out of the test.
  if (!o.activeSelf() || o.destroyed()) return;
  if (!clipped && o.worldRect().contains(p) && isRaycastTarget(o)) top = &o;
  // A scroll view masks its content to its own rect.
  bool clipKids = clipped;
  if (ScrollView* sv = o.tryGet<ScrollView>()) {
    // Without a viewport the view's own rect clips. The flag is only ever turned on while
    // descending, so a point outside an outer view stays clipped in the views nested inside it.
    Object& vp = sv->viewport ? *sv->viewport : o;
    if (!vp.worldRect().contains(p)) clipKids = true;
  }
  for (Object* c : o.children()) hitVisit(*c, p, clipKids, top);
}

// Accepts null, so the result of tryGet can be passed straight in.
bool clickable(const Button* b) { return b && b->enabled() && b->interactable(); }

bool swipes(const ScrollView& sv) { return sv.swipePrevious || sv.swipeNext || sv.swipeTo; }

}  // namespace

Object* InputRouter::hitTest(Vec2 p) const {
  Object* top = nullptr;
  // All roots share one result: a hit in a later root replaces one from an earlier root.
  engine_.forEachRoot([&](Object& r) { hitVisit(r, p, false, top); });
  return top;
}

bool InputRouter::isUnder(Object& target, Vec2 p) const {
  // Climbs from the topmost hit, so a label inside the target counts as the target, while
  // something from another branch drawn over it does not.
  for (Object* o = hitTest(p); o; o = o->parent())
    if (o == &target) return true;
  return false;
}

void InputRouter::reset() {
  // The handles below are dropped without telling the field, button or view they named.
  press_ = Press{};
  lineX_.reset();
  focused_.reset();
  hovered_.reset();
  gliding_.reset();
  settling_.reset();
}

void InputRouter::dropIfLost() {
  // Runs before a move or a release uses the press, because steps run since the last event may
  // have destroyed one of its objects.
  if (press_.lost()) press_ = Press{};
}

// --- pointer -------------------------------------------------------------------

void InputRouter::pointerDown(Vec2 p) {
  hover(nullptr);  // held now, not hovered
  press_ = Press{};
  press_.active = true;
  press_.start = press_.last = p;
  // The nearest ancestor of each kind wins, and the kinds are picked independently. A press on a
  // button inside a list therefore holds both: a short press clicks, a longer move scrolls.
  for (Object* o = hitTest(p); o; o = o->parent()) {
    if (!press_.button && clickable(o->tryGet<Button>())) press_.button = o;
    if (!press_.field)
      if (InputField* f = o->tryGet<InputField>(); f && f->enabled()) press_.field = o;
    // At most one of the two is set, so a drag moves either a scrollbar or a scroll view. On an
    // object with both components the scrollbar is taken.
    if (!press_.scrollbar && !press_.scroll) {
      if (Scrollbar* s = o->tryGet<Scrollbar>(); s && s->enabled())
        press_.scrollbar = o;
      else if (ScrollView* v = o->tryGet<ScrollView>(); v && v->enabled())
        press_.scroll = o;
    }
  }
  if (press_.button) press_.button->get<Button>().setPressedNow(true);
  // A touch on gliding text stops it, as a finger stops a phone's list.
  if (Object* scroll = press_.scroll; scroll && gliding_ && &gliding_->object() == scroll) stopGlide();
}

void InputRouter::pinchTo(Vec2 first, Vec2 second) {
  const auto apart = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // The zoom grows by the ratio of the finger distances, step by step: 100 to 120 apart gives 1.2,
  // then 120 to 150 gives 1.25, together 1.5.
  const float before = apart(pinch_.first, pinch_.second), now = apart(first, second);
  // Fingers nearly on top of each other give no measure of a pinch.
  constexpr float kLeastApart = 20;
  // The old distance is the divisor, so it has to pass the limit too. The positions are stored
  // even when a step is skipped, and the next one measures from them.
  if (before >= kLeastApart && now >= kLeastApart) state_.zoom_ *= now / before;
  pinch_.first = first;
  pinch_.second = second;
}

void InputRouter::secondFinger(const PointerEvent& e) {
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      if (!state_.down_) return;  // a pinch needs the first finger down
      // The pressed state has to be cleared here: when the first finger lifts later, pointerUp
      // finds no active press and returns early.
      if (Object* b = press_.button)
        if (Button* button = b->tryGet<Button>()) button->setPressedNow(false);
      // Released at its own start, the swipe hands swipeStep a travel of (0, 0). This must come
      // before press_ is cleared, as it reads the press.
      if (press_.sideways)
        if (Object* scroll = press_.scroll) releaseSideways(scroll->get<ScrollView>(), press_, press_.start);
      press_ = Press{};
      // state_.pos_ is the first finger's latest place; pointerMove keeps it current during a
      // pinch as well.
      pinch_ = Pinch{true, state_.pos_, e.pos};
      break;
    case PointerEvent::Kind::Move:
      if (pinch_.active) pinchTo(pinch_.first, e.pos);
      break;
    case PointerEvent::Kind::Up:
    case PointerEvent::Kind::Leave: pinch_.active = false; break;
  }
}

void InputRouter::pointerMove(Vec2 p) {
  state_.pos_ = p;
  // A pinch takes the move first; otherwise a move without a press hovers, and a move with one
  // drags.
  if (pinch_.active) {
    pinchTo(p, pinch_.second);
    return;
  }
  dropIfLost();
  if (!press_.active && state_.down_) return;  // a finger left down after a pinch moves nothing
  if (!press_.active) {
    // Only a mouse moves without a press: it hovers.
    Object* button = nullptr;
    for (Object* o = hitTest(p); o && !button; o = o->parent())
      if (clickable(o->tryGet<Button>())) button = o;
    hover(button);
    return;
  }
  Vec2 d{p.x - press_.last.x, p.y - press_.last.y};
  if (!press_.dragging) {
    float dx = p.x - press_.start.x, dy = p.y - press_.start.y;
    // A move of (6, 8) has length 10 and already drags. A press with nothing to scroll never
    // becomes a drag, so it can still click however far it wandered, if it is released over its
    // button.
    if (std::sqrt(dx * dx + dy * dy) < kDragThreshold || (!press_.scrollbar && !press_.scroll)) return;
    press_.dragging = true;
    // From here on the press can no longer click: pointerUp returns on a drag before it reaches
    // the listeners.
    if (press_.button) press_.button->get<Button>().setPressedNow(false);
    // The first step covers the whole way since the press, so the content catches up with the
    // finger instead of trailing it by the threshold.
    d = Vec2{dx, dy};
    dragVelocity_.reset();
    dragVelocity_.add(engine_.time(), press_.start.y);
    // The axis is decided once, on the move that starts the drag, and holds until the release.
    if (Object* scroll = press_.scroll; scroll && swipes(scroll->get<ScrollView>()) && followsSideways(dx, dy)) {
      press_.sideways = true;
      // swipeShift is left as it is, so the content goes on from where the settling had brought
      // it.
      if (settling_ && &settling_->object() == scroll) settling_.reset();  // the finger takes it over
      // The samples so far are y values; a sideways drag measures x, and the two must not mix.
      dragVelocity_.reset();
      dragVelocity_.add(engine_.time(), press_.start.x);
    }
  }
  press_.last = p;
  if (Object* barObject = press_.scrollbar) {
    Scrollbar& bar = barObject->get<Scrollbar>();
    WorldRect r = barObject->worldRect();
    bool vertical = bar.direction() == ScrollDirection::BottomToTop || bar.direction() == ScrollDirection::TopToBottom;
    // The handle fills `size` of the bar and travels over the rest. A bar 200 long with size 0.25
    // leaves a track of 150, so dragging by 15 changes the value by 0.1.
    float track = (vertical ? r.y1 - r.y0 : r.x1 - r.x0) * (1 - std::clamp(bar.size(), 0.0f, 1.0f));
    // A handle as long as its bar has nowhere to go, and the track is a divisor below.
    if (track <= 0) return;
    float along = vertical ? d.y : d.x;
    // In these directions value 0 lies at the top or right end, so the value grows against the
    // axis.
    if (bar.direction() == ScrollDirection::TopToBottom || bar.direction() == ScrollDirection::RightToLeft)
      along = -along;
    bar.setValue(std::clamp(bar.value() + along / track, 0.0f, 1.0f));
  } else if (Object* scroll = press_.scroll) {
    ScrollView& sv = scroll->get<ScrollView>();
    if (press_.sideways) {
      shiftSideways(sv, sv.swipeShift + d.x);
      dragVelocity_.add(engine_.time(), p.x);
      return;
    }
    // Dragging upwards gives a positive d.y, which shows what lies below.
    scrollBy(sv, d.y);
    dragVelocity_.add(engine_.time(), p.y);
  }
}

void InputRouter::pointerLeave() { hover(nullptr); }

void InputRouter::hover(Object* button) {
  Object* old = hovered_;
  // Buttons are told only of changes; a still mouse over the same button ends here. An old button
  // that was destroyed reads as null and is not told.
  if (old == button) return;
  if (old)
    if (Button* b = old->tryGet<Button>()) b->setHoveredNow(false);
  hovered_ = button;
  if (button) button->get<Button>().setHoveredNow(true);
}

void InputRouter::pointerUp(Vec2 p) {
  state_.pos_ = p;
  dropIfLost();
  if (!press_.active) return;
  // The press is copied and cleared first, so listeners run below find the router with no press in
  // progress.
  Press pr = press_;
  press_ = Press{};
  if (Object* b = pr.button)
    if (Button* button = b->tryGet<Button>()) button->setPressedNow(false);
  if (pr.dragging && pr.sideways) {
    if (Object* scroll = pr.scroll) releaseSideways(scroll->get<ScrollView>(), pr, p);
    return;
  }
  if (pr.dragging) {
    // Let go of dragged text while it moves: it glides on.
    if (Object* scroll = pr.scroll) {
      ScrollView& sv = scroll->get<ScrollView>();
      // Reduced motion starts the glide at speed 0. A scrollbar drag has no pr.scroll and ends
      // without a glide.
      sv.glide.start(engine_.reducedMotion() ? 0.0f : dragVelocity_.at(engine_.time()));
      if (sv.glide.running()) gliding_ = &sv;
    }
    return;
  }
  // Focus follows taps: a tap on a field focuses it, a tap elsewhere blurs.
  Object* fieldObject = pr.field;
  InputField* tapped = fieldObject ? fieldObject->tryGet<InputField>() : nullptr;
  // Comes before the button's listeners, so they find the focus already moved.
  setFocus(tapped);
  // In a multi-line field the caret goes where the finger lands.
  if (tapped && tapped->multiLine) {
    // setFocus clears the column only when the field changes; a tap inside the same field needs it
    // cleared too.
    lineX_.reset();
    FieldLines lines(engine_, *tapped);
    if (lines.valid()) tapped->placeCaret(lines.caretAt(p));
  }
  Object* buttonObject = pr.button;
  // A fresh hit test at the release point: sliding off the button before letting go cancels the
  // click.
  if (!buttonObject || !isUnder(*buttonObject, p)) return;
  if (Button* b = buttonObject->tryGet<Button>(); clickable(b)) runListeners(*b);
}

void InputRouter::shiftSideways(ScrollView& sv, float shift) {
  // The layout pass moves the content (it alone knows where the app put it).
  sv.swipeShift = shift;
}

void InputRouter::releaseSideways(ScrollView& sv, const Press& pr, Vec2 p) {
  // Turns the travel and the speed into a step, takes it, then leaves the content to settle.
  // Content dragged to -120 whose step succeeds jumps to 120 and comes back to 0 from there;
  // without a step it returns from -120.
  const SwipeStep step = swipeStep(p.x - pr.start.x, p.y - pr.start.y, dragVelocity_.at(engine_.time()));
  // A button set for that side takes the step; swipeTo is asked only when there is none.
  Object* target = step == SwipeStep::Previous ? static_cast<Object*>(sv.swipePrevious)
                   : step == SwipeStep::Next   ? static_cast<Object*>(sv.swipeNext)
                                               : nullptr;
  // Stays false when the button cannot be clicked or swipeTo declines, and the content then
  // springs back.
  bool stepped = false;
  if (target)
    stepped = click(*target);
  else if (step != SwipeStep::None && sv.swipeTo)
    engine_.runStep("swipe", nullptr, [&] { stepped = sv.swipeTo(step); });
  // The new page comes in from the side it lies on, then settles.
  if (stepped) shiftSideways(sv, -sv.swipeShift);
  if (engine_.reducedMotion()) {
    shiftSideways(sv, 0);
    return;
  }
  // stepGlides() carries the shift back to 0 from here.
  if (sv.swipeShift != 0) settling_ = &sv;
}

void InputRouter::setFocus(InputField* field) {
  InputField* old = focused_;
  // The kept column belongs to one field's text, so it goes when the focus changes, but survives
  // focusing the same field again.
  if (old != field) lineX_.reset();
  if (old && old != field) old->setFocused(false);
  focused_ = field;
  if (field) field->setFocused(true);
}

// --- actions -------------------------------------------------------------------

bool InputRouter::click(Object& o) {
  // No hit test is made: unlike a tap, this also clicks a button that is covered or scrolled out
  // of view.
  if (o.destroyed() || !o.activeInHierarchy()) return false;
  Button* b = o.tryGet<Button>();
  if (!clickable(b)) return false;
  runListeners(*b);
  return true;
}

void InputRouter::runListeners(const Button& b) {
  // Told before the first listener, while the button is sure to exist still.
  if (clickWatch_) clickWatch_(b.object());
  // Listeners may add listeners or destroy the button: run a copy.
  auto listeners = b.listeners();
  for (auto& fn : listeners) engine_.runStep("click handler", nullptr, fn);
}

bool InputRouter::scrollByPages(float pages) {
  ScrollView* target = firstScrollView();
  if (!target) return false;
  Object& vp = target->viewport ? *target->viewport : target->object();
  const WorldRect vr = vp.worldRect();
  // firstScrollView() only returns views whose verticalScrollbar is set, so it is not tested for
  // null here; that object may still lack the component.
  Scrollbar* bar = target->verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return false;
  const float before = bar->value();
  // With kScreen at 0.9, a viewport 600 high moves by 540 and keeps 60 units of the old screen in
  // sight.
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
  // Value 1 is the top and 0 the end, spread over the overflow: content 1000 high in a viewport of
  // 600 overflows by 400, so 100 units lower the value by 0.25.
  float overflow = (cr.y1 - cr.y0) - (vr.y1 - vr.y0);
  // Content that fits has nothing to scroll, and the overflow is a divisor below.
  if (overflow <= 0) return;
  // Moving the content up (positive units) shows what lies below: value falls.
  bar->setValue(std::clamp(bar->value() - units / overflow, 0.0f, 1.0f));
}

float InputRouter::lineHeight(const ScrollView& sv) const {
  Object* content = sv.content;
  if (!content) return 0;
  const Text* first = nullptr;
  // The lambda gets itself as a parameter in order to recurse. It walks depth first in child
  // order, skips inactive subtrees, and returns at once everywhere after the first match.
  auto visit = [&](auto& self, const Object& o) -> void {
    if (first || !o.activeSelf()) return;
    if (const Text* t = o.tryGet<Text>(); t && t->enabled() && !t->text().empty()) {
      first = t;
      return;
    }
    for (const Object* c : o.children()) self(self, *c);
  };
  visit(visit, *content);
  if (!first) return 0;
  // The face the layout pass measures the label with.
  text::Fonts& fonts = engine_.fonts();
  const text::FaceId face = labelFace(fonts, engine_.assets().font(first->font()), first->style());
  // Scaled by the line spacing as the layout pass scales text heights: a line of 20 at spacing 1.5
  // counts 30.
  return fonts.lineHeight(face, static_cast<float>(first->fontSize())) * first->lineSpacing();
}

bool InputRouter::scrollByLines(float lines) {
  ScrollView* target = firstScrollView();
  if (!target) return false;
  Scrollbar* bar = target->verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return false;
  const float line = lineHeight(*target);
  const float before = bar->value();
  // Content without text has no line height; each line then counts as scrollSensitivity units.
  scrollBy(*target, lines * (line > 0 ? line : target->scrollSensitivity));
  return bar->value() != before;
}

bool InputRouter::scrollToEnd(bool end) {
  ScrollView* target = firstScrollView();
  if (!target) return false;
  Scrollbar* bar = target->verticalScrollbar->tryGet<Scrollbar>();
  if (!bar) return false;
  const float before = bar->value();
  bar->setValue(end ? 0.0f : 1.0f);  // the value falls towards the end
  return bar->value() != before;
}

void InputRouter::stopGlide() {
  // Callers need not check whether anything glides: with no gliding view this leaves things as
  // they are.
  if (ScrollView* sv = gliding_) sv->glide.stop();
  gliding_.reset();
}

void InputRouter::stepGlides(float dt) {
  // Settling and gliding are separate, and one call can advance both.
  if (ScrollView* s = settling_) {
    if (s->object().destroyed() || engine_.reducedMotion()) {
      shiftSideways(*s, 0);
      settling_.reset();
    } else {
      shiftSideways(*s, settleShift(s->swipeShift, dt));
      // Ends only on exactly 0, so settleShift has to land there rather than merely come close.
      if (s->swipeShift == 0) settling_.reset();
    }
  }
  ScrollView* sv = gliding_;
  if (!sv) return;
  Scrollbar* bar = sv->verticalScrollbar ? sv->verticalScrollbar->tryGet<Scrollbar>() : nullptr;
  // A view that is disabled or hidden, or loses its scrollbar, ends its glide.
  if (!bar || !sv->enabled() || !sv->object().activeInHierarchy()) {
    stopGlide();
    return;
  }
  const float before = bar->value();
  scrollBy(*sv, sv->glide.step(dt));
  // Clamped at the ends: a glide that reaches one stops there.
  const float now = bar->value();
  // An unchanged value also ends the glide when the content now fits, as scrollBy then leaves the
  // bar alone.
  if (now == before || now <= 0 || now >= 1 || !sv->glide.running()) stopGlide();
}

ScrollView* InputRouter::firstScrollView() const {
  ScrollView* target = nullptr;
  engine_.forEachInOrder([&](Object& o) {
    // The walk goes on after a match, so the test on target keeps the first view from being
    // replaced.
    if (target || o.destroyed() || !o.activeInHierarchy()) return;
    ScrollView* sv = o.tryGet<ScrollView>();
    if (sv && sv->enabled() && sv->content && sv->verticalScrollbar) target = sv;
  });
  return target;
}

void InputRouter::wheel(float notches, Vec2 at) {
  // Otherwise the running glide would go on moving the bar after the wheel has.
  stopGlide();
  for (Object* o = hitTest(at); o; o = o->parent())
    if (ScrollView* sv = o->tryGet<ScrollView>(); sv && sv->enabled()) {
      const float line = lineHeight(*sv);
      // A positive notch shows what lies above: with lines of 30 it scrolls by -90. The nearest
      // enabled view takes the notch even when it is already at its end; no outer view gets it.
      scrollBy(*sv, -notches * (line > 0 ? kLinesPerNotch * line : sv->scrollSensitivity));
      return;
    }
}

// --- keys and text -------------------------------------------------------------

void InputRouter::typeText(const std::string& utf8) {
  InputField* f = focused_;
  if (!f || f->object().destroyed() || !f->object().activeInHierarchy()) return;
  // At the caret, as far as the limit allows. A one-line field drops line
  // breaks and other control characters (a pasted text's); a multi-line one
  // keeps the line breaks, a pasted "\r\n" or "\r" as one "\n".
  std::string clean;
  clean.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Works on bytes. Those of a multi-byte UTF-8 character are 0x80 or more, and the unsigned
    // cast below keeps them; as negative chars they would fail the test. A tab (0x09) is dropped
    // in both kinds of field.
    const char c = utf8[i];
    if (f->multiLine && (c == '\n' || c == '\r')) {
      clean += '\n';
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      clean += c;
    }
  }
  lineX_.reset();
  f->insert(clean);
}

void InputRouter::lineKey(InputField& f, Key k) {
  FieldLines lines(engine_, f);
  if (!lines.valid() || lines.lineCount() == 0) return;
  // A line here is one of the FieldLines, so Home and End stay within it, while in a one-line
  // field they go to the ends of the text.
  const size_t line = lines.lineOf(f.caret());
  switch (k) {
    case Key::Home: f.placeCaret(lines.begin(line)); break;
    case Key::End: f.placeCaret(lines.reach(line)); break;
    case Key::Up:
    case Key::Down: {
      // Successive moves keep to the column they started from, as text
      // boxes do; past the first or last line the caret goes to that end.
      if (!lineX_) lineX_ = lines.xOf(f.caret());
      if (k == Key::Up && line == 0)
        f.caretToStart();
      else if (k == Key::Down && line + 1 >= lines.lineCount())
        f.caretToEnd();
      else
        f.placeCaret(lines.caretAt(k == Key::Up ? line - 1 : line + 1, *lineX_));
      return;  // keeps the column
    }
    default: break;
  }
  lineX_.reset();
}

void InputRouter::fieldKey(InputField& f, Key k) {
  // Keys not taken here, such as Left or Backspace, fall through to the switch shared with
  // one-line fields.
  if (f.multiLine) {
    switch (k) {
      case Key::Up:
      case Key::Down:
      case Key::Home:
      case Key::End: lineKey(f, k); return;
      case Key::Enter:
        lineX_.reset();
        f.insert("\n");
        return;
      default: break;
    }
  }
  lineX_.reset();
  switch (k) {
    case Key::Back: setFocus(nullptr); break;  // leaves the field; a second back is the page's
    case Key::Backspace: f.eraseBeforeCaret(); break;
    case Key::Left: f.moveCaret(-1); break;
    case Key::Right: f.moveCaret(1); break;
    case Key::Home: f.caretToStart(); break;
    case Key::End: f.caretToEnd(); break;
    case Key::Enter: {
      // Enter presses the field's own button, as a tap on it would.
      Object* button = f.submit;
      // Blurs before the click, so the button's listeners run with the field no longer focused.
      setFocus(nullptr);
      if (button) click(*button);
      break;
    }
    default: break;  // the page behind does not see keys meant for the field
  }
}

void InputRouter::pressKey(Key k) {
  // A focused, active field takes every key, and none reaches the page below.
  if (InputField* f = focused_; f && !f->object().destroyed() && f->object().activeInHierarchy()) {
    fieldKey(*f, k);
    return;
  }
  switch (k) {
    // Only recorded for scripts to read; the next deliver() clears it.
    case Key::Back: state_.back_ = true; break;
    case Key::Left:
    case Key::Right:
      // A key with no binding does nothing.
      if (const std::string* name = engine_.keyBinding(k)) engine_.clickButton(*name);
      break;
    case Key::Up:
      // Each scrolling key ends a glide first, or stepGlides() would keep moving the same bar.
      stopGlide();
      scrollByLines(-1);
      break;
    case Key::Down:
      stopGlide();
      scrollByLines(1);
      break;
    case Key::PageDown:
    case Key::Space:
      stopGlide();
      scrollByPages(kScreen);
      break;
    case Key::PageUp:
    case Key::ShiftSpace:
      stopGlide();
      scrollByPages(-kScreen);
      break;
    case Key::Home:
      stopGlide();
      scrollToEnd(false);
      break;
    case Key::End:
      stopGlide();
      scrollToEnd(true);
      break;
    case Key::Backspace:
    case Key::Enter: break;
  }
}

// --- one frame -----------------------------------------------------------------

void InputRouter::deliver(const FrameInput& in) {
  // These three hold for one frame; down_ and pos_ carry over from frame to frame.
  state_.back_ = false;
  state_.pressed_ = false;
  state_.released_ = false;
  std::vector<PointerEvent> events;
  // The swap empties pending_ and puts the events held back last time ahead of the new ones, which
  // keeps their order.
  events.swap(pending_);
  events.insert(events.end(), in.pointer.begin(), in.pointer.end());
  bool pressedThisFrame = false;
  // Starts at 1 because pinches and zoom steps multiply into it.
  state_.zoom_ = 1;
  state_.zoomReset_ = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    if (e.finger != 0) {
      secondFinger(e);
      continue;
    }
    // For Down, Move, Up, Down in one frame, the first two run now and the rest wait. The next
    // frame begins with that Up, which runs because no press has come yet, and then the second
    // Down.
    if (e.kind == PointerEvent::Kind::Up && pressedThisFrame) {
      pending_.assign(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
      break;
    }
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
        pinch_.active = false;
        pointerUp(e.pos);
        break;
      case PointerEvent::Kind::Leave: pointerLeave(); break;
    }
    if (e.kind == PointerEvent::Kind::Down) pressedThisFrame = true;
  }
  // Keys, text and the wheel are not held back with the pointer events. They come after them, so
  // they act on the focus a release in this frame has set.
  for (Key k : in.keys) pressKey(k);
  if (!in.typed.empty()) typeText(in.typed);
  if (in.wheel != 0) wheel(in.wheel, in.wheelPos);
  // Two steps give 1.1 * 1.1 = 1.21, and one step back about 0.91.
  if (in.zoomSteps != 0) state_.zoom_ *= std::pow(kZoomPerStep, in.zoomSteps);
  state_.zoomReset_ = in.zoomReset;
  state_.pinching_ = pinch_.active;
}

}  // namespace eng
