// What a released sideways drag does, from its way and speed: the table a
// reader's swipe between chapters follows, and the settling back afterwards.
#include "engine/core/swipe.h"

#include <gtest/gtest.h>

namespace {

using eng::SwipeRule;
using eng::SwipeStep;

// Distance and speed carry a sign: left is negative and leads to Next, right to Previous. A speed
// whose sign is against the distance cancels the step, however far the drag went.
TEST(Swipe, ReleaseStepsOnlyForFarOrQuickAndFlatEnoughGestures) {
  struct Case {
    const char* what;
    float dx, dy, speed;
    SwipeStep step;
  };
  // The rows at the limits show that a value equal to a limit still counts and one unit less does
  // not. For the angles, 110 / 200 is about 28.8 degrees and 121 / 200 about 31.2, so the steepest
  // gesture allowed lies between them.
  const Case cases[] = {
      {"quick to the left", -200, 0, -1200, SwipeStep::Next},
      {"quick to the right", 200, 10, 1200, SwipeStep::Previous},
      {"just far and quick enough", -SwipeRule::kQuickDistance, 0, -SwipeRule::kQuickSpeed, SwipeStep::Next},
      {"quick but short", -SwipeRule::kQuickDistance + 1, 0, -3000, SwipeStep::None},
      {"far enough, a little too slow", -200, 0, -SwipeRule::kQuickSpeed + 1, SwipeStep::None},
      {"slow, stopped before lifting", -300, 0, 0, SwipeStep::None},
      {"slow across half the column", -SwipeRule::kSlowDistance, 0, 0, SwipeStep::Next},
      {"flicked back against the way dragged", -300, 0, 1500, SwipeStep::None},
      {"at 29 degrees", -200, 110, -1200, SwipeStep::Next},
      {"at 31 degrees", -200, 121, -1200, SwipeStep::None},
      {"mostly vertical", -60, 300, -1200, SwipeStep::None},
      {"no way across", 0, 0, 0, SwipeStep::None},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::swipeStep(c.dx, c.dy, c.speed), c.step) << c.what;
}

// Equal parts across and down, as in (-10, 10), still count as sideways.
TEST(Swipe, OnlyAFlatFirstMoveFollowsTheFingerAcross) {
  EXPECT_TRUE(eng::followsSideways(12, 3));
  EXPECT_TRUE(eng::followsSideways(-10, 10));
  EXPECT_FALSE(eng::followsSideways(6, 9));
  EXPECT_FALSE(eng::followsSideways(0, 12));
}

TEST(Swipe, TheShiftSettlesToNothingInAFewFramesAtAnyRate) {
  for (int fps : {30, 60, 144}) {
    float shift = 300;
    int frames = 0;
    // The loop waits for exactly 0, so settleShift has to snap to it at the end and not just come
    // ever closer; the frame limit keeps a failure from hanging the test.
    while (shift != 0 && frames < 1000) {
      const float next = eng::settleShift(shift, 1.0f / static_cast<float>(fps));
      ASSERT_LT(next, shift) << "it only ever comes back";
      ASSERT_GE(next, 0) << "without overshooting";
      shift = next;
      ++frames;
    }
    EXPECT_EQ(shift, 0);
    EXPECT_LT(static_cast<double>(frames) / fps, 0.5) << fps << " fps";
  }
  EXPECT_EQ(eng::settleShift(-0.4f, 1.0f / 60), 0);
  EXPECT_EQ(eng::settleShift(50, 0), 50) << "no time, no change";
}

}  // namespace
