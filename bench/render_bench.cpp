// The renderer: full frames of the reader page (warm and cold, beside the
// same operations replayed in cairo with pango, its shadows as gradients and
// as plain boxes), frames that change a part of the screen and are drawn by
// damage (a button, a toast, scroll steps, the loading ring), a frame where
// nothing changed, a frame while scrolling, cold start to the first drawn
// frame and a screenshot's PNG. Every ratio divides medians of the same
// run: x_cairo and x_cairo_plain over warm frames drawn by turns in the same
// iterations, x_full sampled in the same iterations, x_memcpy against a
// warm copy of the frame's bytes timed in its own loop of as many copies
// (at least 200) right after, its spread printed (pin the binary to one
// core with taskset). Samples are the thread's CPU time; the reported time
// is ours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/state/state.h"
#include "bench/bench_support.h"
#include "bench/frame_trace.h"
#include "engine/render/renderer.h"
#include "hosts/session/presenter.h"
#include "hosts/session/shape.h"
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

// The floor: a warm copy of the frame's bytes, in a loop of its own
// (memcpy_us its median, memcpy_min_us and memcpy_max_us its spread).
void frameCounters(benchmark::State& state, const std::vector<double>& ours, const eng::render::Framebuffer& fb) {
  const double frame = median(ours);
  const bench::Spread copy = bench::warmCopies(fb.stride() * static_cast<size_t>(fb.height()), ours.size());
  state.counters["frame_px"] = fb.width() * fb.height();
  state.counters["frame_us"] = frame * 1e6;
  state.counters["memcpy_us"] = copy.median * 1e6;
  state.counters["memcpy_min_us"] = copy.min * 1e6;
  state.counters["memcpy_max_us"] = copy.max * 1e6;
  state.counters["x_memcpy"] = frame / copy.median;
}

// A full redraw of the reader, every cache warm; range(0) x range(1) is the
// frame in pixels. Beside it, by turns in the same iterations, the same
// operations in cairo (x_cairo = ours / cairo), and after, the warm floor.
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
#ifdef JOSUE_HAVE_CAIRO
  bench::CairoFrame plain(recorded.ops, fb.width(), fb.height(), bench::CairoFrame::Shadows::Plain);
  plain.draw();
  std::vector<double> theirsPlain;
#endif
  // By turns, each drawing a few frames in a row: the first of a turn
  // follows the others' frames through the cache (after_peers_us), the rest
  // are drawn warm, as a host draws frame after frame, and are the ones
  // compared.
  constexpr int kTurn = 3;
  std::vector<double> ours, afterPeers;
  auto turn = [&](std::vector<double>& warm, std::vector<double>* first, const auto& drawOnce) {
    double sum = 0;
    for (int k = 0; k < kTurn; ++k) {
      const auto t = Clock::now();
      drawOnce();
      const double s = secondsSince(t);
      if (k == 0) {
        if (first) first->push_back(s);
        continue;
      }
      warm.push_back(s);
      sum += s;
    }
    return sum / (kTurn - 1);
  };
  for (auto _ : state) {
    state.SetIterationTime(turn(ours, &afterPeers, [&] {
      r.draw(e, fb, opts);
      benchmark::DoNotOptimize(fb.data());
    }));
#ifdef JOSUE_HAVE_CAIRO
    turn(theirs, nullptr, [&] { peer.draw(); });
    turn(theirsPlain, nullptr, [&] { plain.draw(); });
#endif
  }
  const size_t bytes = fb.stride() * static_cast<size_t>(fb.height());
  frameCounters(state, ours, fb);
  state.counters["after_peers_us"] = median(afterPeers) * 1e6;
  state.counters["bytes_drawn"] = static_cast<double>(bytes);
  state.counters["bytes_presented"] = static_cast<double>(bytes);
  using Kind = bench::FrameOp::Kind;
  state.counters["fills"] = recorded.count(Kind::RoundRect);
  state.counters["icons"] = recorded.count(Kind::Mask);
  state.counters["glyphs"] = r.lastStats().glyphs;
#ifdef JOSUE_HAVE_CAIRO
  state.counters["cairo_us"] = median(theirs) * 1e6;
  state.counters["x_cairo"] = median(ours) / median(theirs);
  state.counters["cairo_plain_us"] = median(theirsPlain) * 1e6;
  state.counters["x_cairo_plain"] = median(ours) / median(theirsPlain);
  state.counters["cairo_glyphs"] = peer.glyphs();
#endif
}
BENCHMARK(BM_FullFrame)
    ->Args({800, 1280})
    ->Args({800, 1867})  // a 21:9 phone's canvas at one pixel a unit
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({1080, 2520})
    ->Args({1440, 3200})
    ->UseManualTime()
    ->Iterations(80)
    ->Unit(benchmark::kMicrosecond);

// The same frame drawn by a new renderer on a newly started app: no label
// laid out, no glyph rasterised yet (the app's start is not timed).
void BM_FullFrameCold(benchmark::State& state) {
  const auto w = static_cast<float>(state.range(0)), h = static_cast<float>(state.range(1));
  std::vector<double> ours;
  eng::render::Framebuffer fb;
  for (auto _ : state) {
    auto a = readerAt15(w, h);
    eng::render::Renderer r;
    const auto t = Clock::now();
    r.draw(a->engine(), fb, eng::render::DrawOptions{w / 800});
    benchmark::DoNotOptimize(fb.data());
    const double s = secondsSince(t);
    state.SetIterationTime(s);
    ours.push_back(s);
  }
  frameCounters(state, ours, fb);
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
  std::vector<double> ours;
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
  }
  frameCounters(state, ours, fb);
  state.counters["drawn_share"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- frames drawn by damage -------------------------------------------------------

// The reader on chapter 15 at text size 70 in a host session (the app, its
// simulated ads held back unless the banner is wanted), on a canvas of
// `canvas` units.
std::unique_ptr<host::HostSession> readerSession(eng::Vec2 canvas, bool banner = false) {
  host::SessionOptions so;
  so.app = book().options();
  // The ad script starts on the home page.
  so.startPage = banner ? "inicio" : "pagina1";
  so.settings.ads.loadDelay = banner ? 0 : 3600;
  auto s = std::make_unique<host::HostSession>(std::move(so), host::HostServices{});
  for (int i = 0; i < 8; ++i) s->frame(kDt);
  if (banner) {
    s->engine().loadPage("pagina1");
    for (int i = 0; i < 8; ++i) s->frame(kDt);
  }
  app::state::pagina2::fonte = 70;
  app::state::buttonscap::capitulo = 14;
  app::state::pagina2::fram = 0;
  s->setCanvas(canvas);
  for (int i = 0; i < 8; ++i) s->frame(kDt);
  return s;
}

// One change per iteration, made untimed; the timed part is what a host
// does for it: draw the damage and lay the overlays (Presenter::present).
// Beside it, in the same iterations, a whole redraw of the same canvas by
// another renderer (x_full); after, the warm copy of a frame (x_memcpy).
// bytes_drawn: pixels redrawn x 4 per frame; bytes_moved: pixels a scroll
// moved instead, x 4; bytes_presented: what goes to the screen per frame;
// bytes_copied: what the presenter copies to keep the overlays apart.
using Change = std::function<void(host::HostSession&, int64_t i, std::optional<host::ToastOnScreen>& toast)>;

// The phone's canvas for a frame of w x h pixels, as readerAt15 takes it.
eng::Vec2 phoneCanvas(float w, float h) { return eng::Vec2{800, h * 800 / w}; }

void damageCase(benchmark::State& state, eng::Vec2 canvas, float scale, const Change& change, bool banner = false) {
  auto s = readerSession(canvas, banner);
  if (banner && !s->adsOnScreen().banner) state.SkipWithError("the banner did not load");
  host::Presenter presenter;
  std::optional<host::ToastOnScreen> toast;
  presenter.present(*s, scale, false, toast);
  eng::render::Renderer whole;
  eng::render::Framebuffer wholeFb;
  const eng::render::DrawOptions opts{scale, false, host::HostSession::kBackground};
  whole.draw(s->engine(), wholeFb, opts);
  std::vector<double> ours, fulls;
  double drawn = 0, presented = 0, moved = 0, copied = 0;
  int64_t i = 0;
  for (auto _ : state) {
    change(*s, i++, toast);
    const auto t = Clock::now();
    presenter.present(*s, scale, false, toast);
    benchmark::DoNotOptimize(presenter.frame().data());
    const double sec = secondsSince(t);
    state.SetIterationTime(sec);
    ours.push_back(sec);
    drawn += static_cast<double>(s->lastDrawStats().pixels) * 4;
    presented += static_cast<double>(presenter.changedBytes());
    copied += static_cast<double>(presenter.copiedBytes());
    moved += static_cast<double>(s->lastDrawStats().moved) * 4;
    const auto tf = Clock::now();
    whole.draw(s->engine(), wholeFb, opts);
    benchmark::DoNotOptimize(wholeFb.data());
    fulls.push_back(secondsSince(tf));
  }
  const eng::render::Framebuffer& fb = presenter.frame();
  frameCounters(state, ours, fb);
  const auto n = static_cast<double>(std::max<int64_t>(i, 1));
  state.counters["full_us"] = median(fulls) * 1e6;
  state.counters["x_full"] = median(ours) / median(fulls);
  state.counters["bytes_drawn"] = drawn / n;
  state.counters["bytes_presented"] = presented / n;
  state.counters["bytes_moved"] = moved / n;
  state.counters["bytes_copied"] = copied / n;
}

// A button held and let go: its panel's tint changes.
void BM_OneButton(benchmark::State& state) {
  damageCase(state, phoneCanvas(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))),
             static_cast<float>(state.range(0)) / 800,
             [](host::HostSession& s, int64_t i, std::optional<host::ToastOnScreen>&) {
               s.engine().find("Buttonleft").get<eng::Button>().setPressedNow(i % 2 == 0);
             });
}
BENCHMARK(BM_OneButton)->Args({720, 1280})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond);

// A toast fading in and out over the reader, a step each frame.
void BM_Toast(benchmark::State& state) {
  damageCase(state, phoneCanvas(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))),
             static_cast<float>(state.range(0)) / 800,
             [](host::HostSession&, int64_t i, std::optional<host::ToastOnScreen>& toast) {
               toast = host::ToastOnScreen{"Texto copiado", static_cast<float>(1 + i % 16) / 16};
             });
}
BENCHMARK(BM_Toast)->Args({720, 1280})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond);

// Scrolls the verse column by `step` device pixels a frame at `scale`,
// down to the end and back up.
Change scrollBy(float step, float scale) {
  return [step, scale, direction = 1.0f](host::HostSession& s, int64_t, std::optional<host::ToastOnScreen>&) mutable {
    eng::Engine& e = s.engine();
    auto& bar = e.find("Scrollbar").get<eng::Scrollbar>();
    const eng::WorldRect content = e.find("Panel2").worldRect();
    const eng::WorldRect view = e.find("PanelScroolView").worldRect();
    const float overflow = (content.y1 - content.y0) - (view.y1 - view.y0);
    if (!(overflow > 0)) return;
    float v = bar.value() - direction * step / scale / overflow;
    if (v < 0 || v > 1) {
      direction = -direction;
      v = std::clamp(bar.value() - direction * step / scale / overflow, 0.0f, 1.0f);
    }
    bar.setValue(v);
    e.layout();
  };
}

// The verse column scrolled by range(0) device pixels a frame at 1080 x 1920.
void BM_Scroll(benchmark::State& state) {
  damageCase(state, phoneCanvas(1080, 1920), 1.35f, scrollBy(static_cast<float>(state.range(0)), 1.35f));
}
BENCHMARK(BM_Scroll)->Arg(1)->Arg(16)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same on a landscape screen of range(0) x range(1) pixels, where the
// reader reads across a wide canvas and its text column, the scroll view's
// clip, is narrower than the frame: 16 device pixels a frame.
void BM_ScrollNarrow(benchmark::State& state) {
  const host::Shape shape = host::shapeFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
  damageCase(state, shape.canvas, shape.scale, scrollBy(16, shape.scale));
}
BENCHMARK(BM_ScrollNarrow)->Args({1920, 1080})->Args({2560, 1080})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same changes with the banner laid over the reader, as a host shows
// it: range(0) 0 holds a button, else the column scrolls by range(0) device
// pixels a frame, at 1080 x 1920.
void BM_Banner(benchmark::State& state) {
  const float scale = 1.35f;
  const Change press = [](host::HostSession& s, int64_t i, std::optional<host::ToastOnScreen>&) {
    s.engine().find("Buttonleft").get<eng::Button>().setPressedNow(i % 2 == 0);
  };
  damageCase(state, phoneCanvas(1080, 1920), scale,
             state.range(0) == 0 ? press : scrollBy(static_cast<float>(state.range(0)), scale), true);
}
BENCHMARK(BM_Banner)->Arg(0)->Arg(16)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The loading ring's frame: its twelve circles take the next shades.
void BM_Ring(benchmark::State& state) {
  damageCase(state, phoneCanvas(static_cast<float>(state.range(0)), static_cast<float>(state.range(1))),
             static_cast<float>(state.range(0)) / 800,
             [](host::HostSession& s, int64_t i, std::optional<host::ToastOnScreen>&) {
               eng::Engine& e = s.engine();
               if (i == 0) e.find("Panelloading").setLocalPosition({0, 0, 0});
               for (int n = 0; n < 12; ++n) {
                 const auto level = static_cast<uint8_t>((n + i) % 12 * 21);
                 e.find("cir" + std::to_string(n)).get<eng::SpriteRenderer>().setColor({level, level, level, 255});
               }
             });
}
BENCHMARK(BM_Ring)->Args({720, 1280})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMicrosecond);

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
