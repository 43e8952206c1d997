#pragma once
// The app run in this process on a generated test book with private
// preferences, for tests (and benchmarks) that reach between frames or into
// scripts. Free of gtest so the benchmarks can use it too.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "tests/support/test_book.h"

namespace testsupport {

inline constexpr float kFrameSeconds = 1.0f / 60;

class InProcessApp {
 public:
  // `adjust` sets what a host would add to the options (share sheet, URL
  // opener, settings, ad service) before the app is made.
  explicit InProcessApp(const std::function<void(app::AppOptions&)>& adjust = {});
  InProcessApp(const InProcessApp&) = delete;
  InProcessApp& operator=(const InProcessApp&) = delete;

  app::App& app() { return *app_; }
  eng::Engine& e() { return app_->engine(); }
  const std::filesystem::path& contentDir() const { return content_; }
  const std::filesystem::path& prefsFile() const { return prefs_; }

  void start(const std::string& page = app::App::kFirstPage) { app_->start(page); }
  // n frames of 1/60 s without input.
  void frames(int n);
  // One frame carrying a single pointer event.
  void pointer(eng::PointerEvent::Kind kind, eng::Vec2 at);
  // A press in one frame and the release in the next at the middle of the
  // named object, as a finger does.
  void tap(const std::string& name);

 private:
  ScopedTempDir tmp_;
  std::filesystem::path content_;
  std::filesystem::path prefs_;
  std::unique_ptr<app::App> app_;
};

}  // namespace testsupport
