#pragma once
// A finger's tap, and its stroke from a to b over `seconds`, a move every
// frame of dt. A drag ends with the finger at rest, so what it moved stays
// where it was put; a fling lifts the finger while it moves, so text glides
// on. Shared by the script player and the monkey, so both move a finger the
// same way.
#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scroll_glide.h"

namespace headless {

// A tap: the finger down at p in one frame and up in the next.
template <class Pointer>
void tapFinger(eng::Vec2 p, Pointer&& pointer) {
  pointer(eng::PointerEvent::Kind::Down, p);
  pointer(eng::PointerEvent::Kind::Up, p);
}

// `seconds` keeps its caller's type: the step count is rounded in it, and a
// replayed run must step exactly as it did.
template <class Seconds, class Pointer, class Frame>
void strokeFinger(eng::Vec2 a, eng::Vec2 b, Seconds seconds, float dt, bool fling, Pointer&& pointer, Frame&& frame) {
  pointer(eng::PointerEvent::Kind::Down, a);
  const int steps = std::max(1, static_cast<int>(std::lround(seconds / dt)));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    pointer(eng::PointerEvent::Kind::Move, eng::Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  if (!fling) {
    const int rest = static_cast<int>(eng::DragVelocity::kRested / dt + 1e-3) + 1;
    for (int i = 0; i < rest; ++i) frame();
  }
  pointer(eng::PointerEvent::Kind::Up, b);
}

}  // namespace headless
