// The renderer: full frames of the reader page (warm and cold, beside the
// same operations replayed in cairo with pango), a frame where nothing
// changed, a frame while scrolling, cold start to the first drawn frame and
// a screenshot's PNG. Every ratio divides medians sampled in the same
// iterations, so it holds on a noisy machine; samples are the thread's CPU
// time, and the reported time is ours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/state/state.h"
#include "bench/bench_support.h"
#include "bench/frame_trace.h"
#include "engine/render/renderer.h"
#include "tests/support/test_book.h"

namespace {

constexpr float kDt = 1.0f / 60;
using bench::Clock;
using bench::median;
using bench::secondsSince;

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

// The reader on chapter 15 at the largest text size (70), on a frame of
// w x h pixels: the canvas keeps its width of 800 and gets the height of the
// frame's shape, as a phone would.
std::unique_ptr<app::App> readerAt15(float w, float h) {
  auto a = std::make_unique<app::App>(book().options());
  a->start("pagina1");
  for (int i = 0; i < 8; ++i) a->engine().frame(kDt);
  app::state::pagina2::fonte = 70;
  app::state::buttonscap::capitulo = 14;
  app::state::pagina2::fram = 0;
  a->engine().setCanvasSize(eng::Vec2{800, h * 800 / w});
  for (int i = 0; i < 8; ++i) a->engine().frame(kDt);
  return a;
}

void frameCounters(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& copies,
                   const eng::render::Framebuffer& fb) {
  const double frame = median(ours), copy = median(copies);
  state.counters["frame_px"] = fb.width() * fb.height();
  state.counters["frame_us"] = frame * 1e6;
  state.counters["memcpy_us"] = copy * 1e6;
  state.counters["x_memcpy"] = frame / copy;
}

// A full redraw of the reader, every cache warm; range(0) x range(1) is the
// frame in pixels. Beside it, in the same iterations, the same operations
// in cairo (x_cairo = ours / cairo) and a memcpy of the frame.
void BM_FullFrame(benchmark::State& state) {
  const auto w = static_cast<float>(state.range(0)), h = static_cast<float>(state.range(1));
  auto a = readerAt15(w, h);
  eng::Engine& e = a->engine();
  const eng::render::DrawOptions opts{w / 800};
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  r.draw(e, fb, opts);
  bench::FrameRecorder recorded(e.fonts());
  eng::render::DrawOptions tracing = opts;
  tracing.trace = &recorded;
  r.draw(e, fb, tracing);
#ifdef JOSUE_HAVE_CAIRO
  bench::CairoFrame peer(recorded.ops, fb.width(), fb.height());
  peer.draw();
  // JOSUE_BENCH_FRAMES=DIR keeps both frames, to compare them by eye, and
  // the list of operations.
  if (const char* dir = std::getenv("JOSUE_BENCH_FRAMES"); dir && *dir) {
    const std::string stem =
        std::string(dir) + "/frame_" + std::to_string(fb.width()) + "x" + std::to_string(fb.height());
    eng::render::writePng(fb, stem + "_ours.png");
    peer.writePng(stem + "_cairo.png");
    std::ofstream list(stem + "_ops.txt");
    for (const bench::FrameOp& op : recorded.ops) {
      list << static_cast<int>(op.kind) << " rgba " << int{op.color.r} << ',' << int{op.color.g} << ','
           << int{op.color.b} << ',' << int{op.color.a} << " clip " << op.clip.x0 << ',' << op.clip.y0 << ','
           << op.clip.x1 << ',' << op.clip.y1;
      if (op.kind == bench::FrameOp::Kind::RoundRect)
        list << " rect " << op.rect.x0 << ',' << op.rect.y0 << ',' << op.rect.x1 << ',' << op.rect.y1 << " radius "
             << op.style.radius << " feather " << op.style.feather << " stroke " << op.style.stroke;
      if (op.kind == bench::FrameOp::Kind::Mask)
        list << " mask " << op.x << ',' << op.y << ' ' << op.mask.width << 'x' << op.mask.height;
      if (op.kind == bench::FrameOp::Kind::TextLine)
        list << " text " << op.pixelSize << "px at " << op.penX << ',' << op.baseline << ' ' << op.text;
      list << '\n';
    }
  }
  std::vector<double> theirs;
#endif
  bench::CopyFloor floor(fb.stride() * static_cast<size_t>(fb.height()));
  std::vector<double> ours, copies;
  for (auto _ : state) {
    const auto t = Clock::now();
    r.draw(e, fb, opts);
    benchmark::DoNotOptimize(fb.data());
    const double s = secondsSince(t);
    state.SetIterationTime(s);
    ours.push_back(s);
#ifdef JOSUE_HAVE_CAIRO
    const auto tc = Clock::now();
    peer.draw();
    theirs.push_back(secondsSince(tc));
#endif
    copies.push_back(floor.sample());
  }
  frameCounters(state, ours, copies, fb);
  using Kind = bench::FrameOp::Kind;
  state.counters["fills"] = recorded.count(Kind::RoundRect);
  state.counters["icons"] = recorded.count(Kind::Mask);
  state.counters["glyphs"] = r.lastStats().glyphs;
#ifdef JOSUE_HAVE_CAIRO
  state.counters["cairo_us"] = median(theirs) * 1e6;
  state.counters["x_cairo"] = median(ours) / median(theirs);
  state.counters["cairo_glyphs"] = peer.glyphs();
#endif
}
BENCHMARK(BM_FullFrame)
    ->Args({800, 1280})
    ->Args({800, 1867})  // a 21:9 phone's canvas at one pixel a unit
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({1080, 2520})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same frame drawn by a new renderer on a newly started app: no label
// laid out, no glyph rasterised yet (the app's start is not timed).
void BM_FullFrameCold(benchmark::State& state) {
  const auto w = static_cast<float>(state.range(0)), h = static_cast<float>(state.range(1));
  std::vector<double> ours, copies;
  eng::render::Framebuffer fb;
  std::unique_ptr<bench::CopyFloor> floor;
  for (auto _ : state) {
    auto a = readerAt15(w, h);
    eng::render::Renderer r;
    const auto t = Clock::now();
    r.draw(a->engine(), fb, eng::render::DrawOptions{w / 800});
    benchmark::DoNotOptimize(fb.data());
    const double s = secondsSince(t);
    state.SetIterationTime(s);
    ours.push_back(s);
    if (!floor) floor = std::make_unique<bench::CopyFloor>(fb.stride() * static_cast<size_t>(fb.height()));
    copies.push_back(floor->sample());
  }
  frameCounters(state, ours, copies, fb);
}
BENCHMARK(BM_FullFrameCold)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// A tick in which the themes re-apply their colours and nothing changes:
// the renderer must draw nothing.
void BM_UnchangedFrame(benchmark::State& state) {
  auto a = readerAt15(720, 1280);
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
  auto a = readerAt15(720, 1280);
  eng::Engine& e = a->engine();
  const eng::render::DrawOptions opts{0.9f};
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  r.draw(e, fb, opts);
  bench::CopyFloor floor(fb.stride() * static_cast<size_t>(fb.height()));
  std::vector<double> ours, copies;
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
    const auto t = Clock::now();
    e.frame(kDt, in);
    drawn += r.drawIfChanged(e, fb, opts);
    const double s = secondsSince(t);
    state.SetIterationTime(s);
    ours.push_back(s);
    copies.push_back(floor.sample());
  }
  frameCounters(state, ours, copies, fb);
  state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// A screenshot: the reader frame at 800 x 1280 written as a PNG.
void BM_WritePng(benchmark::State& state) {
  auto a = readerAt15(800, 1280);
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  r.draw(a->engine(), fb, eng::render::DrawOptions{1});
  testsupport::ScopedTempDir tmp;
  const std::string path = (tmp.path() / "frame.png").string();
  for (auto _ : state) {
    if (!eng::render::writePng(fb, path)) state.SkipWithError("the PNG was not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

}  // namespace
