/*
 * Decides from a drag's distance, slope and speed whether to step a page, and fades out the
 * sideways shift that is left.
 */
#include "engine/core/swipe.h"

#include <cmath>

namespace eng {

bool followsSideways(float dx, float dy) { return dx != 0 && std::fabs(dy) <= SwipeRule::kFollowSlope * std::fabs(dx); }

SwipeStep swipeStep(float dx, float dy, float speed) {
  const float way = std::fabs(dx);
  if (!(way > 0) || std::fabs(dy) > SwipeRule::kStepSlope * way) return SwipeStep::None;
  // A flick back against the way dragged is a change of mind.
  const bool quick = way >= SwipeRule::kQuickDistance && speed * dx > 0 && std::fabs(speed) >= SwipeRule::kQuickSpeed;
  // 100 units at speed 500 the same way step; at speed 300 they do not, as a slow drag needs 400.
  if (!quick && way < SwipeRule::kSlowDistance) return SwipeStep::None;
  return dx > 0 ? SwipeStep::Previous : SwipeStep::Next;
}

float settleShift(float shift, float dt) {
  if (!(dt > 0)) return shift;
  // A shift of 80 is 40 after 0.04 s, however the time is split into frames.
  const float left = shift * std::exp2(-dt / SwipeRule::kSettleHalfLife);
  return std::fabs(left) < SwipeRule::kSettled ? 0.0f : left;
}

}  // namespace eng
