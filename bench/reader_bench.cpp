// The reader page: a full rebuild of a chapter (four ticks and the layout
// passes between them) and a frame at rest.
#include <benchmark/benchmark.h>

#include "app/state/state.h"
#include "bench/bench_support.h"
#include "engine/render/renderer.h"
#include "tests/support/in_process_app.h"
#include "tests/support/test_book.h"

#include <memory>
#include <string>

namespace {

constexpr float kDt = testsupport::kFrameSeconds;

// One app on the generated book (the real verse counts), started on the
// reader page and built once.
struct Reader {
  testsupport::InProcessApp app;
  Reader() {
    app.start("pagina1");
    app.frames(8);
  }
};

Reader& reader() {
  static Reader r;
  return r;
}

void BM_RebuildChapter(benchmark::State& state) {
  eng::Engine& e = reader().app.e();
  const int chapter = static_cast<int>(state.range(0));
  int measures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::state::buttonscap::capitulo = chapter - 1;
    app::state::pagina2::fram = 0;
    state.ResumeTiming();
    measures = 0;
    for (int i = 0; i < 4; ++i) {
      e.frame(kDt);
      measures += e.lastLayoutMeasures();
    }
    state.PauseTiming();
    e.frame(kDt);  // the bold header's refit after the last stage
    measures += e.lastLayoutMeasures();
    state.ResumeTiming();
  }
  if (app::state::pagina2::fram != 4) state.SkipWithError("the build did not finish");
  state.counters["rows"] = app::state::pagina2::valores;
  state.counters["measures"] = measures;
}
BENCHMARK(BM_RebuildChapter)->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);

// The reader on chapter 15 at size 70 where every verse is 100 times its
// length: a chapter 100 times Joshua's longest, whose far edge lies millions
// of canvas units away.
struct LongReader {
  testsupport::InProcessApp app{[](app::AppOptions& o) {
    testsupport::writeMutatedBook(*o.contentDir, "BLIVRE", "JOS", [](nlohmann::json& doc) {
      for (auto& verse : doc["chapters"][14]["verses"]) {
        const std::string text = verse["text"].get<std::string>();
        std::string longer;
        for (int i = 0; i < 100; ++i) longer += (i ? " " : "") + text;
        verse["text"] = longer;
      }
    });
  }};
  LongReader() {
    app.start("pagina1");
    app.frames(8);
    app::state::pagina2::fonte = 70;
    app::state::buttonscap::capitulo = 14;
    app::state::pagina2::fram = 0;
    app.frames(8);
  }
};

// A frame at rest: the tick, the layout pass and the renderer's check,
// which must find nothing to draw. range(0): 1 = the long chapter.
void BM_FrameAtRest(benchmark::State& state) {
  std::unique_ptr<LongReader> longReader;
  if (state.range(0) == 1) longReader = std::make_unique<LongReader>();
  eng::Engine& e = longReader ? longReader->app.e() : reader().app.e();
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  const eng::render::DrawOptions opts{0.9f};
  for (int i = 0; i < 3; ++i) e.frame(kDt);
  r.drawIfChanged(e, fb, opts);
  const uint64_t before = bench::allocations();
  int measures = 0;
  int drawn = 0;
  for (auto _ : state) {
    e.frame(kDt);
    measures += e.lastLayoutMeasures();
    drawn += r.drawIfChanged(e, fb, opts);
  }
  const uint64_t allocs = bench::allocations() - before;
  state.SetLabel(longReader ? "chapter 15, 100 times as long"
                            : "chapter " + std::to_string(app::state::buttonscap::capitulo + 1));
  state.counters["allocations"] = static_cast<double>(allocs);
  state.counters["measures"] = measures;
  state.counters["frames_drawn"] = drawn;
  state.counters["content_height"] = e.find("Panel2").size().y;
  if (allocs != 0) state.SkipWithError("a frame at rest allocated");
  if (measures != 0) state.SkipWithError("a frame at rest measured text");
  if (drawn != 0) state.SkipWithError("a frame at rest was drawn");
}
BENCHMARK(BM_FrameAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
