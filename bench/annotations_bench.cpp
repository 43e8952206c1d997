// The annotations' cost to the reader: what a change costs the frame thread
// (the SQLite store writes on its own), a chapter with a highlight on every
// verse and a note on half beside the same chapter bare (a rebuild and a
// scrolling frame, sampled in the same iterations), and the first frame of
// a start with 1,000 annotations stored beside one with none, and the page
// "Anotações" listing 1,000: its opening, and a scrolling frame of its list
// beside one of the reader's text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/annotations/highlight_colours.h"
#include "app/app.h"
#include "app/state/state.h"
#include "bench/bench_support.h"
#include "engine/render/renderer.h"
#include "hosts/store/sqlite_store.h"
#include "tests/support/in_process_app.h"
#include "tests/support/test_book.h"

namespace {

using bench::Clock;
using bench::secondsSince;
constexpr float kDt = testsupport::kFrameSeconds;

std::function<void(app::AppOptions&)> sqliteIn(const std::filesystem::path& dir) {
  return [dir](app::AppOptions& o) {
    o.annotationStore = [dir](const std::string&) -> std::unique_ptr<eng::AnnotationStore> {
      return std::make_unique<store::SqliteAnnotationStore>((dir / "annotations.db").string());
    };
  };
}

// Highlights every verse of chapter 15 and writes a note on every other one.
void annotateChapter15(app::Annotations& a) {
  std::vector<eng::VerseRef> all;
  for (int v = 1; v <= 63; ++v) all.push_back({app::Annotations::kBook, 15, v});
  a.highlight(all, "amarelo");
  for (int v = 1; v <= 63; v += 2)
    a.setNote({app::Annotations::kBook, 15, v}, "nota do versículo " + std::to_string(v));
  a.store().settle();
}

struct Reader {
  testsupport::ScopedTempDir dir;
  testsupport::InProcessApp app;
  explicit Reader(bool annotated) : app(sqliteIn(dir.path())) {
    if (annotated) annotateChapter15(app.app().annotations());
    app.start("pagina1");
    app.frames(8);
    app::state::buttonscap::capitulo = 14;
    app::state::pagina2::fram = 0;
    app.frames(8);
  }
};

// The frame thread's share of one highlight: the change is applied on
// screen and queued; the store's thread writes it.
void BM_HighlightOnTheFrameThread(benchmark::State& state) {
  Reader r(false);
  app::Annotations& a = r.app.app().annotations();
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    a.highlight({{app::Annotations::kBook, 1 + n % 24, 1 + n % 9}}, n % 2 ? "verde" : "azul");
    samples.push_back(secondsSince(t));
    ++n;
    if (n % 64 == 0) {
      state.PauseTiming();
      a.store().settle();  // the queue stays short, as a reader's taps keep it
      state.ResumeTiming();
    }
  }
  const double ms = bench::median(samples) * 1e3;
  state.counters["median_ms"] = ms;
  if (ms > 0.1) state.SkipWithError("a change costs the frame thread more than 0.1 ms");
}
BENCHMARK(BM_HighlightOnTheFrameThread)->Unit(benchmark::kMicrosecond);

// Side by side in one run: the annotated chapter's rebuild (and a scrolling
// frame) over the bare one's. x_bare must stay within 1.10.
void BM_AnnotatedChapterBesideBare(benchmark::State& state) {
  const bool scroll = state.range(0) == 1;
  Reader bare(false), annotated(true);
  eng::render::Renderer rb, ra;
  eng::render::Framebuffer fb, fa;
  const eng::render::DrawOptions opts{0.9f};
  rb.draw(bare.app.e(), fb, opts);
  ra.draw(annotated.app.e(), fa, opts);
  std::vector<double> tb, ta;
  double pxBare = 0, pxAnnotated = 0;
  // Drags of the text, 6 units a frame, towards the chapter's end and back
  // in turn: the text never rests at an end, whatever the iterations.
  float y = 400, way = 1;
  auto step = [&](testsupport::InProcessApp& app, eng::render::Renderer& r, eng::render::Framebuffer& f) {
    eng::Engine& e = app.e();
    const auto t = Clock::now();
    if (scroll) {
      eng::FrameInput in;
      const float from = way > 0 ? 400 : 1000;
      if (y == from) in.pointer.push_back({eng::PointerEvent::Kind::Down, {400, y}});
      in.pointer.push_back({eng::PointerEvent::Kind::Move, {400, y + 6 * way}});
      if (y + 6 * way >= 1000 || y + 6 * way <= 400)
        in.pointer.push_back({eng::PointerEvent::Kind::Up, {400, y + 6 * way}});
      e.frame(kDt, in);
      r.drawIfChanged(e, f, opts);
    } else {
      app::state::buttonscap::capitulo = 14;
      app::state::pagina2::fram = 0;
      for (int i = 0; i < 6; ++i) {
        e.frame(kDt);
        r.drawIfChanged(e, f, opts);
      }
    }
    return secondsSince(t);
  };
  for (auto _ : state) {
    // The fields are the run's: each app's build sees its own chapter.
    tb.push_back(step(bare.app, rb, fb));
    pxBare += static_cast<double>(rb.lastStats().pixels);
    ta.push_back(step(annotated.app, ra, fa));
    pxAnnotated += static_cast<double>(ra.lastStats().pixels);
    y += 6 * way;
    if (y >= 1000 || y <= 400) way = -way;
  }
  const double ratio = bench::median(ta) / bench::median(tb);
  state.SetLabel(scroll ? "a scrolling frame" : "a rebuild of the chapter, drawn");
  state.counters["bare_ms"] = bench::median(tb) * 1e3;
  state.counters["annotated_ms"] = bench::median(ta) * 1e3;
  state.counters["x_bare"] = ratio;
  // Pixels the last frame of each step drew (not moved), on average.
  const double n = static_cast<double>(std::max<size_t>(tb.size(), 1));
  state.counters["bare_px"] = pxBare / n;
  state.counters["annotated_px"] = pxAnnotated / n;
}
BENCHMARK(BM_AnnotatedChapterBesideBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From nothing to the reader's first drawn frame, with 1,000 annotations in
// the store beside none (wall time: the store's thread included), and to
// the frame that shows the chapter's annotations.

// A store of 1,000 annotations of the three kinds, written by an app that
// is then closed, in `dir`.
void storeAThousand(const std::filesystem::path& dir) {
  testsupport::InProcessApp filler(sqliteIn(dir));
  app::Annotations& a = filler.app().annotations();
  for (int i = 0; i < 1000; ++i) {
    const eng::VerseRef v{app::Annotations::kBook, 1 + i % 24, 1 + (i / 24) % 50};
    if (i % 3 == 0) a.highlight({v}, "rosa");
    if (i % 3 == 1) a.setNote(v, "uma nota de teste " + std::to_string(i));
    if (i % 3 == 2) a.setBookmark(v, "marca " + std::to_string(i));
  }
  a.store().settle();
}

void BM_FirstFrameWith1000Annotations(benchmark::State& state) {
  testsupport::ScopedTempDir empty, full;
  storeAThousand(full.path());
  // The first frame, and then the frame that shows the chapter built with
  // its annotations (frames back to back, where a phone would leave 16 ms
  // between them): the store's read, begun after the first frame, may
  // still hold that one up.
  struct Start {
    double first = 0, built = 0;
    size_t loaded = 0;
  };
  auto startIn = [](const std::filesystem::path& dir) {
    Start out;
    const auto t = std::chrono::steady_clock::now();
    testsupport::InProcessApp app(sqliteIn(dir));
    app.start("pagina1");
    app.e().frame(kDt);
    eng::render::Renderer r;
    eng::render::Framebuffer fb;
    r.draw(app.e(), fb, eng::render::DrawOptions{0.9f});
    out.first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    for (int i = 0; i < 60 && app::state::pagina2::fram != 4; ++i) {
      app.e().frame(kDt);
      r.drawIfChanged(app.e(), fb, eng::render::DrawOptions{0.9f});
    }
    app.e().frame(kDt);  // the rows marked
    r.drawIfChanged(app.e(), fb, eng::render::DrawOptions{0.9f});
    out.built = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    out.loaded = app.app().annotations().all().size();
    return out;
  };
  std::vector<double> none, many, noneBuilt, manyBuilt;
  size_t loaded = 0;
  for (auto _ : state) {
    const Start a = startIn(empty.path()), b = startIn(full.path());
    none.push_back(a.first);
    noneBuilt.push_back(a.built);
    many.push_back(b.first);
    manyBuilt.push_back(b.built);
    loaded = b.loaded;
  }
  state.counters["none_ms"] = bench::median(none) * 1e3;
  state.counters["with_1000_ms"] = bench::median(many) * 1e3;
  state.counters["added_ms"] = (bench::median(many) - bench::median(none)) * 1e3;
  state.counters["built_added_ms"] = (bench::median(manyBuilt) - bench::median(noneBuilt)) * 1e3;
  state.counters["loaded"] = static_cast<double>(loaded);
  if (loaded < 1000) state.SkipWithError("the store did not hold 1,000 annotations");
}
BENCHMARK(BM_FirstFrameWith1000Annotations)->Unit(benchmark::kMillisecond)->Iterations(10);

// The store's read of 1,000 annotations, from opening the file (what a
// start waited for before its first frame when it read the store there).
void BM_StoreReadOf1000(benchmark::State& state) {
  testsupport::ScopedTempDir full;
  storeAThousand(full.path());
  std::vector<double> samples;
  size_t loaded = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    store::SqliteAnnotationStore s((full.path() / "annotations.db").string());
    loaded = s.load().annotations.size();
    samples.push_back(secondsSince(t));
  }
  state.counters["median_ms"] = bench::median(samples) * 1e3;
  state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(BM_StoreReadOf1000)->Unit(benchmark::kMillisecond)->Iterations(20);

// 1,000 annotations of every kind, spread over the book.
void fill1000(app::Annotations& a) {
  for (int i = 0; i < 1000; ++i) {
    const eng::VerseRef v{app::Annotations::kBook, 1 + i % 24, 1 + (i / 24) % 50};
    if (i % 3 == 0) a.highlight({v}, app::kHighlightColours[static_cast<size_t>(i) % 5]);
    if (i % 3 == 1) a.setNote(v, "uma nota de teste " + std::to_string(i) + "\nsegunda linha");
    if (i % 3 == 2) a.setBookmark(v, "marca " + std::to_string(i));
  }
}

// A drag's frame: the finger moves 6 units, drawn by damage.
double dragFrame(eng::Engine& e, eng::render::Renderer& r, eng::render::Framebuffer& f, float& y, float x) {
  const eng::render::DrawOptions opts{0.9f};
  eng::FrameInput in;
  if (y == 400) in.pointer.push_back({eng::PointerEvent::Kind::Down, {x, 400}});
  in.pointer.push_back({eng::PointerEvent::Kind::Move, {x, y + 6}});
  if (y > 1000) in.pointer.push_back({eng::PointerEvent::Kind::Up, {x, y + 6}});
  const auto t = Clock::now();
  e.frame(kDt, in);
  r.drawIfChanged(e, f, opts);
  const double s = secondsSince(t);
  y = y > 1000 ? 400 : y + 6;
  return s;
}

// The page opened (its first frame drawn) with 1,000 annotations listed.
void BM_AnnotationsPageOpensWith1000(benchmark::State& state) {
  testsupport::InProcessApp app;
  fill1000(app.app().annotations());
  app.start("inicio");
  app.frames(2);
  eng::render::Renderer r;
  eng::render::Framebuffer fb;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t = Clock::now();
    app.e().loadPage("anotacoes");
    app.e().frame(kDt);
    app.e().frame(kDt);
    r.draw(app.e(), fb, eng::render::DrawOptions{0.9f});
    samples.push_back(secondsSince(t));
    state.PauseTiming();
    app.e().loadPage("inicio");
    app.frames(2);
    state.ResumeTiming();
  }
  state.counters["median_ms"] = bench::median(samples) * 1e3;
}
BENCHMARK(BM_AnnotationsPageOpensWith1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// A scrolling frame of the list of 1,000 beside one of the reader's chapter
// (side by side in the same iterations): x_reader is the list's cost in
// frames of the reader's. The pixels each drew and moved show that both
// scrolled.
void BM_AnnotationsListScrollsBesideTheReader(benchmark::State& state) {
  // The list first: an app's start resets the scripts' shared fields, which
  // the reader's chapter then sets again.
  testsupport::InProcessApp list;
  fill1000(list.app().annotations());
  list.start("anotacoes");
  list.frames(2);
  Reader reader(false);
  eng::render::Renderer rr, rl;
  eng::render::Framebuffer fr, fl;
  rr.draw(reader.app.e(), fr, eng::render::DrawOptions{0.9f});
  rl.draw(list.e(), fl, eng::render::DrawOptions{0.9f});
  std::vector<double> tr, tl;
  float yr = 400, yl = 400;
  int64_t pixels = 0, moved = 0, objects = 0, frames = 0, readerPixels = 0, readerMoved = 0;
  for (auto _ : state) {
    tr.push_back(dragFrame(reader.app.e(), rr, fr, yr, 400));
    tl.push_back(dragFrame(list.e(), rl, fl, yl, 300));
    pixels += rl.lastStats().pixels;
    readerPixels += rr.lastStats().pixels;
    readerMoved += rr.lastStats().moved;
    moved += rl.lastStats().moved;
    objects += rl.lastStats().objects;
    ++frames;
  }
  state.counters["list_px"] = double(pixels) / frames;
  state.counters["list_moved"] = double(moved) / frames;
  state.counters["list_objects"] = double(objects) / frames;
  state.counters["reader_px"] = double(readerPixels) / frames;
  state.counters["reader_moved"] = double(readerMoved) / frames;
  state.counters["reader_ms"] = bench::median(tr) * 1e3;
  state.counters["list_ms"] = bench::median(tl) * 1e3;
  state.counters["x_reader"] = bench::median(tl) / bench::median(tr);
}
BENCHMARK(BM_AnnotationsListScrollsBesideTheReader)->Unit(benchmark::kMillisecond);

}  // namespace
