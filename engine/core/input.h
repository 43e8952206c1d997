#pragma once
// Input delivered by a host for one frame, and the per-frame input state that
// scripts read.
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace eng {

// A Move with no press is a mouse hovering (touches only move while down);
// Leave says the pointer left the canvas. Finger 0 is the mouse or the first
// touch; finger 1 a second touch while the first is down (a pinch).
struct PointerEvent {
  enum class Kind : uint8_t { Down, Move, Up, Leave };
  Kind kind = Kind::Down;
  Vec2 pos;  // canvas units, origin bottom left, y up
  uint8_t finger = 0;
};

// Keys a host forwards. Space and ShiftSpace page the text when no field has
// the focus (in a field a blank arrives as typed text).
enum class Key : uint8_t {
  Back,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Space,
  ShiftSpace,
  Enter
};

struct FrameInput {
  std::vector<PointerEvent> pointer;
  std::vector<Key> keys;
  std::string typed;  // UTF-8 text typed this frame, in order
  float wheel = 0;    // notches, positive scrolls up
  Vec2 wheelPos;
  // Zooming the text: Ctrl + wheel notches and Ctrl + plus (+1) / minus (-1)
  // presses, positive larger; Ctrl + zero back to the usual size.
  float zoomSteps = 0;
  bool zoomReset = false;
  bool empty() const {
    return pointer.empty() && keys.empty() && typed.empty() && wheel == 0 && zoomSteps == 0 && !zoomReset;
  }
};

class InputState {
 public:
  bool backPressed() const { return back_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  bool pointerDown() const { return down_; }
  Vec2 pointerPosition() const { return pos_; }
  // How much larger the text is asked to be this frame (a pinch, Ctrl +
  // wheel or plus / minus): 1 when no one asked.
  float zoom() const { return zoom_; }
  bool zoomReset() const { return zoomReset_; }
  bool pinching() const { return pinching_; }

 private:
  friend class InputRouter;
  bool back_ = false, pressed_ = false, released_ = false, down_ = false;
  Vec2 pos_;
  float zoom_ = 1;
  bool zoomReset_ = false, pinching_ = false;
};

}  // namespace eng
