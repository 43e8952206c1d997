/*
 * Builds an app over freshly written test books and steps it in fixed 1/60 s frames, so a test
 * decides when time passes and input arrives.
 */
#include "tests/support/in_process_app.h"

namespace testsupport {

InProcessApp::InProcessApp(const std::function<void(app::AppOptions&)>& adjust)
    : content_(tmp_.path() / "content"), prefs_(tmp_.path() / "prefs.json") {
  writeBookDirectory(content_);
  app::AppOptions o;
  o.contentDir = content_.string();
  o.prefsPath = prefs_.string();
  // Runs after both paths are set, so a path changed here reaches the app but not contentDir() or
  // prefsFile().
  if (adjust) adjust(o);
  app_ = std::make_unique<app::App>(std::move(o));
}

void InProcessApp::frames(int n) {
  for (int i = 0; i < n; ++i) e().frame(kFrameSeconds);
}

void InProcessApp::pointer(eng::PointerEvent::Kind kind, eng::Vec2 at) {
  eng::FrameInput in;
  in.pointer.push_back({kind, at});
  e().frame(kFrameSeconds, in);
}

void InProcessApp::tap(const std::string& name) {
  eng::WorldRect r = e().find(name).worldRect();
  eng::Vec2 p{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
  pointer(eng::PointerEvent::Kind::Down, p);
  pointer(eng::PointerEvent::Kind::Up, p);
}

}  // namespace testsupport
