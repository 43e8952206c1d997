// The renderer: full frames of the reader page, a frame where nothing
// changed, a frame while scrolling, and cold start to the first drawn frame.
// Ratios to a plain memcpy of the same frame are measured in the same run,
// so they hold on a noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/state/state.h"
#include "engine/render/renderer.h"
#include "tests/support/test_book.h"

namespace {

constexpr float kDt = 1.0f / 60;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Book {
  testsupport::ScopedTempDir tmp;
  Book() { testsupport::writeBookDirectory(tmp.path() / "content"); }
  app::AppOptions options() const {
    app::AppOptions o;
    o.contentDir = (tmp.path() / "content").string();
    o.prefsPath = (tmp.path() / "prefs.json").string();
    return o;
  }
};

Book& book() {
  static Book b;
  return b;
}

// The reader on chapter 15 at the largest text size (70).
std::unique_ptr<app::App> readerAt15() {
  auto a = std::make_unique<app::App>(book().options());
  a->start("pagina1");
  for (int i = 0; i < 8; ++i) a->engine().frame(kDt);
  app::state::pagina2::fonte = 70;
  app::state::buttonscap::capitulo = 14;
  app::state::pagina2::fram = 0;
  for (int i = 0; i < 8; ++i) a->engine().frame(kDt);
  return a;
}

// Seconds per memcpy of `bytes`, the best of several rounds.
double memcpySeconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto t = Clock::now();
    constexpr int kCopies = 20;
    for (int i = 0; i < kCopies; ++i) {
      a[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, secondsSince(t) / kCopies);
  }
  return best;
}

// A full redraw of the reader; range(0) x range(1) is the frame in pixels.
void BM_FullFrame(benchmark::State& state) {
  const auto w = static_cast<float>(state.range(0)), h = static_cast<float>(state.range(1));
  auto a = readerAt15();
  eng::Engine& e = a->engine();
  // The canvas keeps its width of 800; a frame of another shape gets a
  // taller or shorter canvas, as a phone would.
  const float scale = w / 800;
  e.setCanvasSize(eng::Vec2{800, h / scale});
  e.frame(kDt);
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  r.draw(e, fb, eng::render::DrawOptions{scale});
  double total = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    r.draw(e, fb, eng::render::DrawOptions{scale});
    benchmark::DoNotOptimize(fb.data());
    total += secondsSince(t);
  }
  const double frame = total / static_cast<double>(state.iterations());
  const double copy = memcpySeconds(fb.stride() * static_cast<size_t>(fb.height()));
  state.counters["frame_px"] = fb.width() * fb.height();
  state.counters["glyphs"] = r.lastStats().glyphs;
  state.counters["memcpy_us"] = copy * 1e6;
  state.counters["x_memcpy"] = frame / copy;
}
BENCHMARK(BM_FullFrame)->Args({800, 1280})->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// A tick in which the themes re-apply their colours and nothing changes:
// the renderer must draw nothing.
void BM_UnchangedFrame(benchmark::State& state) {
  auto a = readerAt15();
  eng::Engine& e = a->engine();
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  const eng::render::DrawOptions opts{0.9f};
  e.frame(kDt);
  r.drawIfChanged(e, fb, opts);
  int drawn = 0;
  for (auto _ : state) {
    e.frame(kDt);
    drawn += r.drawIfChanged(e, fb, opts);
  }
  state.counters["frames_drawn"] = drawn;
  if (drawn != 0) state.SkipWithError("a frame where nothing changed was drawn");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// One frame of a drag on the verse column at 720 x 1280: input, tick,
// layout and a full redraw at the new scroll position.
void BM_ScrollFrame(benchmark::State& state) {
  auto a = readerAt15();
  eng::Engine& e = a->engine();
  const float scale = 0.9f;
  e.setCanvasSize(eng::Vec2{800, 1280 / scale});
  e.frame(kDt);
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  r.draw(e, fb, eng::render::DrawOptions{scale});
  float y = 400;
  bool down = false;
  int drawn = 0;
  for (auto _ : state) {
    eng::FrameInput in;
    if (!down) {
      in.pointer.push_back({eng::PointerEvent::Kind::Down, {400, 400}});
      y = 400;
      down = true;
    }
    y += 6;  // the finger moves up: the text follows it
    in.pointer.push_back({eng::PointerEvent::Kind::Move, {400, y}});
    if (y > 1000) {
      in.pointer.push_back({eng::PointerEvent::Kind::Up, {400, y}});
      down = false;
    }
    e.frame(kDt, in);
    drawn += r.drawIfChanged(e, fb, eng::render::DrawOptions{scale});
  }
  state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

// From nothing to the first drawn frame of the home page at 720 x 1152:
// content, fonts, page designs, the page start, a tick and the draw.
void BM_ColdStart(benchmark::State& state) {
  book();
  for (auto _ : state) {
    auto a = std::make_unique<app::App>(book().options());
    a->start();
    a->engine().frame(kDt);
    eng::render::Renderer r;
    eng::render::Framebuffer fb;
    r.draw(a->engine(), fb, eng::render::DrawOptions{0.9f});
    benchmark::DoNotOptimize(fb.data());
  }
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
