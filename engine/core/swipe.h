#pragma once
// A horizontal swipe over a scroll view that steps pages (the reader's
// chapters): when a drag counts as a swipe, what its release does, and how
// the content, moved sideways with the finger, settles back. Every threshold
// is here.
#include <cstdint>

namespace eng {

struct SwipeRule {
  // A drag whose first move is at most this steep (|dy| / |dx|) moves the
  // content sideways; a steeper one scrolls as it always has.
  static constexpr float kFollowSlope = 1.0f;  // 45 degrees
  // At release the whole way must be within 30 degrees of horizontal.
  static constexpr float kStepSlope = 0.577f;
  // A quick swipe steps once it has gone this far at this speed...
  static constexpr float kQuickDistance = 80.0f;  // canvas units
  static constexpr float kQuickSpeed = 400.0f;    // canvas units per second
  // ...a slow one only once it has crossed half the 800-unit column.
  static constexpr float kSlowDistance = 400.0f;
  // The sideways shift halves in this many seconds as it settles.
  static constexpr float kSettleHalfLife = 0.04f;
  // Nearer than this to rest, the shift is gone.
  static constexpr float kSettled = 0.5f;
};

enum class SwipeStep : uint8_t { None, Previous, Next };

// What a released horizontal drag does: dx, dy its whole way (y up),
// speed its sideways speed at release (units per second, signed). A swipe
// to the right (the finger moving right) shows the previous page.
SwipeStep swipeStep(float dx, float dy, float speed);

// Whether a drag's first move follows the finger sideways.
bool followsSideways(float dx, float dy);

// The shift left after dt seconds of settling from `shift` (0 once settled).
float settleShift(float shift, float dt);

}  // namespace eng
