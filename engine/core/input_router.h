#pragma once
// The input router: turns a host's input for one frame into what happens on
// the page. It owns the pointer press (the button held, the field under it,
// the scroll view or scrollbar being dragged), the focused input field and
// the input state scripts read; it hit-tests against the engine's objects
// and runs click listeners as steps of the engine.
//
// Everything it keeps about objects is a handle, so an object destroyed
// between two events simply reads as gone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/scroll_glide.h"

namespace eng {

class Engine;
class Object;
class Button;
class InputField;
class ScrollView;

class InputRouter {
 public:
  explicit InputRouter(Engine& engine) : engine_(engine) {}
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // One frame's input, in this order: pointer events as they came, keys,
  // typed text, the wheel. A release that comes in the same frame as its
  // press (a quick click or tap, queued together) waits for the next frame,
  // with what followed it, so a press and its release never share a tick.
  void deliver(const FrameInput& in);
  // Pointer events held back for the next frame: a host should run one soon.
  bool hasPending() const { return !pending_.empty(); }
  // Moves running glides on by a frame's time; a glide stops at either end.
  // Swiped content settles back across meanwhile.
  void stepGlides(float dt);
  // A page load: the press and the focus belong to the page that went.
  void reset();

  const InputState& state() const { return state_; }
  InputField* focusedField() const { return focused_; }

  // The topmost raycast target under a point (canvas units), honouring the
  // clipping of scroll views; null when there is none.
  Object* hitTest(Vec2 p) const;

  // --- actions (each as a tap or a key would do them) -----------------------
  // Runs the button's listeners, each as a step, if the object is active and
  // the button enabled and interactable. Returns whether it clicked.
  bool click(Object& buttonObject);
  // Told of every click, as its listeners are about to run (a tool that
  // records what a run pressed); empty: nobody is.
  void watchClicks(std::function<void(const Object&)> watch) { clickWatch_ = std::move(watch); }
  // Moves a scroll view's content by canvas units (positive shows what lies
  // below), through its vertical scrollbar; clamped to the ends.
  void scrollBy(ScrollView& sv, float canvasUnits);
  // Scrolls the first scroll view (below) by a number of viewport heights
  // (positive: towards the end). Returns whether it moved.
  bool scrollByPages(float pages);
  // The first enabled, active scroll view in hierarchy order that has
  // content and a vertical scrollbar; null when there is none.
  ScrollView* firstScrollView() const;
  // Focus moves here; the field that had it loses it. Null blurs.
  void setFocus(InputField* field);
  // Scrolls the first scroll view by lines of its text (positive: towards
  // the end), or to its top or end.
  bool scrollByLines(float lines);
  bool scrollToEnd(bool end);
  // The height of a line of the first text in the scroll view's content, at
  // its current size; 0 when the content holds no text.
  float lineHeight(const ScrollView& sv) const;

  // Lines a wheel notch moves, a screen a page key moves (a line of context kept).
  static constexpr float kLinesPerNotch = 3;
  static constexpr float kScreen = 0.9f;
  // A zoom step (Ctrl + a wheel notch, Ctrl + plus) makes the text this much larger.
  static constexpr float kZoomPerStep = 1.1f;

 private:
  // The handlers deliver() calls, one per event.
  void pointerDown(Vec2 p);
  void pointerMove(Vec2 p);
  void pointerUp(Vec2 p);
  void pointerLeave();
  // A second finger: while both are down they pinch, and the first finger's
  // press (a tap, a drag) is called off.
  void secondFinger(const PointerEvent& e);
  void pinchTo(Vec2 first, Vec2 second);
  void pressKey(Key k);
  void fieldKey(InputField& f, Key k);
  void lineKey(InputField& f, Key k);  // Up, Down, Home, End in a multi-line field
  void typeText(const std::string& utf8);
  void wheel(float notches, Vec2 at);
  void hover(Object* button);
  void stopGlide();

  // The press in progress. Its objects are handles: when any of them goes,
  // the whole press is dropped (dropIfLost), as a press cannot finish on an
  // object that no longer exists.
  struct Press {
    ObjectHandle button;     // object with the Button pressed
    ObjectHandle field;      // input field under the press
    ObjectHandle scrollbar;  // scrollbar being dragged
    ObjectHandle scroll;     // scroll view being dragged
    Vec2 start, last;
    bool dragging = false;
    bool sideways = false;  // a swipe: the content follows the finger across
    bool active = false;
    bool lost() const { return button.expired() || field.expired() || scrollbar.expired() || scroll.expired(); }
  };
  void dropIfLost();
  // A swipe: the content moved across to `shift`; the release steps a page
  // or springs back.
  void shiftSideways(ScrollView& sv, float shift);
  void releaseSideways(ScrollView& sv, const Press& pr, Vec2 p);
  void runListeners(const Button& b);
  std::function<void(const Object&)> clickWatch_;
  bool isUnder(Object& target, Vec2 p) const;

  Engine& engine_;
  Press press_;
  DragVelocity dragVelocity_;  // of the scroll view being dragged
  Handle<InputField> focused_;
  // The column that Up and Down in a multi-line field keep to (canvas x),
  // from the first of a run of them.
  std::optional<float> lineX_;
  ObjectHandle hovered_;  // the button under a hovering mouse
  Handle<ScrollView> gliding_;
  Handle<ScrollView> settling_;  // swiped content settling back across
  std::vector<PointerEvent> pending_;
  InputState state_;
  struct Pinch {
    bool active = false;
    Vec2 first, second;
  } pinch_;
};

}  // namespace eng
