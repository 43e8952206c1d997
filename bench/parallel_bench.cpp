// Parallel reading beside the single column, in the same iterations of one
// app: opening a chapter (the reader's four-stage build with the layout
// passes between) and a frame of a drag with a full redraw. The pair's
// ratio x_single divides the medians; the scroll frame is also set against
// a 60 Hz frame (x_frame_budget). On the real book when it is beside the
// repository, else on the generated one. Thread CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/parallel/parallel_reading.h"
#include "app/reader_settings/reader_settings.h"
#include "app/state/state.h"
#include "bench/bench_support.h"
#include "engine/render/renderer.h"
#include "tests/support/in_process_app.h"

namespace {

constexpr float kDt = testsupport::kFrameSeconds;
constexpr double kFrameBudget = 1.0 / 60;
using bench::Clock;
using bench::median;
using bench::secondsSince;

std::unique_ptr<testsupport::InProcessApp> readerApp(float w, float h) {
  auto app = std::make_unique<testsupport::InProcessApp>([](app::AppOptions& o) {
    if (const auto real = bench::realContent()) o.contentDir = real->string();
  });
  app->e().setCanvasSize({w, h});
  app->start("pagina1");
  app->frames(8);
  return app;
}

void setParallel(eng::Engine& e, bool on) {
  e.service<app::ReaderSettings>().set(app::parallel::kOnSetting, on);
  e.service<app::ReaderSettings>().set(app::parallel::kWithSetting, std::string("TB"));
}

// Opening chapter range(0) on a canvas range(1) wide (800: the column;
// 2843: a phone on its side), parallel and single by turns.
void BM_ParallelOpenChapter(benchmark::State& state) {
  const float w = static_cast<float>(state.range(1));
  auto app = readerApp(w, 1280);
  eng::Engine& e = app->e();
  std::vector<double> times[2];
  bool parallel = false;
  for (auto _ : state) {
    for (const bool on : {false, true}) {
      setParallel(e, on);
      app::state::buttonscap::capitulo = static_cast<int32_t>(state.range(0)) - 1;
      app::state::pagina2::fram = 0;
      const double t = Clock::now();
      for (int i = 0; i < 4; ++i) e.frame(kDt);
      times[on ? 1 : 0].push_back(secondsSince(t));
      e.frame(kDt);  // the header's refit, outside the time
      parallel = !app::state::paralelo::versao.empty();
    }
  }
  if (!parallel) state.SkipWithError("the parallel build showed no second translation");
  const double single = median(times[0]), both = median(times[1]);
  state.counters["single_us"] = single * 1e6;
  state.counters["parallel_us"] = both * 1e6;
  state.counters["x_single"] = both / single;
  state.SetLabel(std::string(w > 1280 ? "wide, " : "column, ") + (bench::realContent() ? "real book" : "generated"));
}
BENCHMARK(BM_ParallelOpenChapter)->Args({15, 800})->Args({15, 2843})->Args({20, 800})->Unit(benchmark::kMicrosecond);

// A frame of a drag on the verse column (input, tick, layout, the redraw of
// what moved), parallel and single by turns on chapter 15: each turn builds
// the chapter, then drags the text up through 40 frames.
void BM_ParallelScrollFrame(benchmark::State& state) {
  const float w = static_cast<float>(state.range(0));
  auto app = readerApp(w, 1280);
  eng::Engine& e = app->e();
  std::vector<double> times[2];
  const eng::render::DrawOptions opts{0.9f};
  double moved = 0;  // how far the drags took the text, in scrollbar values
  for (auto _ : state) {
    for (const bool on : {false, true}) {
      setParallel(e, on);
      app::state::buttonscap::capitulo = 14;
      app::state::pagina2::fram = 0;
      for (int i = 0; i < 6; ++i) e.frame(kDt);
      eng::render::Renderer renderer;
      eng::render::Framebuffer fb;
      renderer.draw(e, fb, opts);
      const eng::Vec2 from{w / 2, 300};  // the engine's y runs up: low on the text
      eng::FrameInput press;
      press.pointer.push_back({eng::PointerEvent::Kind::Down, from});
      e.frame(kDt, press);
      renderer.drawIfChanged(e, fb, opts);
      for (int k = 1; k <= 40; ++k) {
        eng::FrameInput in;
        in.pointer.push_back({eng::PointerEvent::Kind::Move, {from.x, from.y + 15.0f * static_cast<float>(k)}});
        const double t = Clock::now();
        e.frame(kDt, in);
        renderer.drawIfChanged(e, fb, opts);
        times[on ? 1 : 0].push_back(secondsSince(t));
      }
      moved += 1 - e.find("PanelScroolView").getInChildren<eng::Scrollbar>().value();
      eng::FrameInput up;
      up.pointer.push_back({eng::PointerEvent::Kind::Up, {from.x, from.y + 600}});
      e.frame(kDt, up);
    }
  }
  const double a = median(times[0]), b = median(times[1]);
  double worst = 0;
  for (const double s : times[1]) worst = std::max(worst, s);
  state.counters["single_us"] = a * 1e6;
  state.counters["parallel_us"] = b * 1e6;
  state.counters["x_single"] = b / a;
  state.counters["x_frame_budget"] = b / kFrameBudget;
  state.counters["worst_x_frame_budget"] = worst / kFrameBudget;
  state.SetLabel(w > 1280 ? "wide" : "column");
  if (moved <= 0) state.SkipWithError("the drags did not move the text");
}
BENCHMARK(BM_ParallelScrollFrame)->Arg(800)->Arg(2843)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
