// The reader page: a full rebuild of a chapter (four ticks and the layout
// passes between them) and a frame at rest.
#include <benchmark/benchmark.h>

#include "app/state/state.h"
#include "bench/bench_support.h"
#include "tests/support/in_process_app.h"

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

void BM_FrameAtRest(benchmark::State& state) {
  eng::Engine& e = reader().app.e();
  for (int i = 0; i < 3; ++i) e.frame(kDt);
  const uint64_t before = bench::allocations();
  int measures = 0;
  for (auto _ : state) {
    e.frame(kDt);
    measures += e.lastLayoutMeasures();
  }
  const uint64_t allocs = bench::allocations() - before;
  state.counters["allocations"] = static_cast<double>(allocs);
  state.counters["measures"] = measures;
  if (allocs != 0) state.SkipWithError("a frame at rest allocated");
  if (measures != 0) state.SkipWithError("a frame at rest measured text");
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
