// A press and its release queued in the same frame (a quick click, a
// touchpad tap): the release reaches the page a frame later, as a finger's
// would, so scripts that wait for it in a later tick still see it.
#include <gtest/gtest.h>

#include "engine/core/components.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::FrameInput;
using eng::PointerEvent;
using testsupport::InProcessApp;
using testsupport::kFrameSeconds;

eng::Vec2 centre(eng::Engine& e, const std::string& name) {
  const eng::WorldRect r = e.find(name).worldRect();
  return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

void quickClick(InProcessApp& app, eng::Vec2 at) {
  FrameInput in;
  in.pointer = {{PointerEvent::Kind::Down, at}, {PointerEvent::Kind::Up, at}};
  app.e().frame(kFrameSeconds, in);
}

TEST(QuickClick, TheReleaseArrivesInTheNextFrame) {
  InProcessApp app;
  app.start();
  app.frames(2);
  quickClick(app, {700, 300});
  EXPECT_TRUE(app.e().input().pointerPressed());
  EXPECT_FALSE(app.e().input().pointerReleased());
  EXPECT_TRUE(app.e().hasPendingInput()) << "a host must run the next frame soon";
  app.frames(1);
  EXPECT_FALSE(app.e().input().pointerPressed());
  EXPECT_TRUE(app.e().input().pointerReleased());
  EXPECT_FALSE(app.e().hasPendingInput());
}

TEST(QuickClick, TheSideMenuOpensAndStillClosesAfterOne) {
  InProcessApp app;
  app.start();
  app.frames(2);
  eng::Scrollbar& menu = app.e().find("Scrollbarlate").get<eng::Scrollbar>();
  quickClick(app, centre(app.e(), "ButtonMenu"));
  app.frames(25);
  ASSERT_LE(menu.value(), 0) << "open";
  // Dragged most of the way shut and let go, it slides shut.
  app.pointer(PointerEvent::Kind::Down, {300, 940});
  for (int x = 280; x >= 40; x -= 20) app.pointer(PointerEvent::Kind::Move, {static_cast<float>(x), 940});
  app.pointer(PointerEvent::Kind::Up, {40, 940});
  app.frames(30);
  EXPECT_GT(menu.value(), 1) << "closed, not parked";
  quickClick(app, centre(app.e(), "ButtonMenu"));
  app.frames(25);
  EXPECT_LE(menu.value(), 0) << "and opens again";
}

}  // namespace
