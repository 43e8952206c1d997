// Text measurement speed: the reader page measures every verse row of a
// chapter in one layout pass, so measuring a whole book's worth of rows must
// stay far below a frame. Compared against Pango on the same strings: the
// real book's when its texts are beside the repository, generated rows of
// the same shape otherwise (each benchmark's label says which).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/comfort/reading_look.h"
#include "app/state/state.h"
#include "bench/bench_support.h"
#include "content/book.h"
#include "content/formats.h"
#include "engine/render/renderer.h"
#include "engine/text/fonts.h"
#include "engine/text/utf8.h"
#include "tests/support/in_process_app.h"

#ifdef JOSUE_HAVE_PANGO
#include <pango/pangoft2.h>
#endif

namespace {

constexpr float kWidth = 676;
constexpr float kSize = 40;
constexpr int kStrings = 682;

// Deterministic across platforms, unlike the standard distributions.
struct SplitMix {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  template <size_t N>
  const char* pick(const std::array<const char*, N>& items) {
    return items[next() % N];
  }
};

size_t codepoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) eng::text::utf8::next(s, i);
  return n;
}

// Made-up words that look Portuguese: accented vowels, nasal endings,
// cedillas, digraphs, a few quotes. Row lengths run from 30 to 419
// characters, most of them short, about 150 on average; each ends in '\n'
// like the book's rows.
std::vector<std::string> makeRows() {
  constexpr std::array<const char*, 24> onsets = {"",  "",  "b", "c", "d",  "f",  "g",  "j",  "l",  "m",  "n",  "p",
                                                  "r", "s", "t", "v", "ch", "lh", "nh", "qu", "br", "pr", "tr", "gr"};
  constexpr std::array<const char*, 20> vowels = {"a", "a", "e", "e", "i", "o", "o", "u", "a", "e",
                                                  "á", "é", "í", "ó", "ú", "â", "ê", "ô", "ã", "o"};
  constexpr std::array<const char*, 10> codas = {"", "", "", "", "s", "r", "m", "l", "n", "s"};
  constexpr std::array<const char*, 8> endings = {"ção", "ções", "ão", "ões", "ães", "ça", "inho", "mente"};
  SplitMix rng{20240611};
  std::vector<std::string> rows;
  rows.reserve(kStrings);
  for (int r = 0; r < kStrings; ++r) {
    const auto target = static_cast<size_t>(30 + 389 * std::pow(rng.unit(), 2.24));
    std::string row;
    bool sentenceStart = true;
    bool quoted = false;
    while (codepoints(row) + 2 < target) {
      std::string word;
      const int syllables = 1 + static_cast<int>(rng.next() % 4);
      for (int s = 0; s < syllables; ++s) word += std::string(rng.pick(onsets)) + rng.pick(vowels) + rng.pick(codas);
      if (rng.next() % 7 == 0) word += rng.pick(endings);
      if (sentenceStart && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
      sentenceStart = false;
      if (!row.empty()) row += ' ';
      if (!quoted && rng.next() % 40 == 0) {
        row += "“";
        quoted = true;
      }
      row += word;
      const uint64_t p = rng.next() % 100;
      if (quoted && p < 8) {
        row += "”";
        quoted = false;
      }
      if (p < 10)
        row += ",";
      else if (p < 14) {
        row += ".";
        sentenceStart = true;
      } else if (p < 15)
        row += ";";
    }
    if (quoted) row += "”";
    while (codepoints(row) + 2 > target)
      row.erase(row.find_last_of(' ') == std::string::npos ? row.size() - 1 : row.find_last_of(' '));
    while (codepoints(row) + 2 < target) row += 'a';
    row += ".\n";
    rows.push_back(std::move(row));
  }
  return rows;
}

// The reader's 682 strings of the real book (24 chapter headers and every
// verse row, as the reader shows them) when the texts are beside the
// repository; the generated rows otherwise.
std::vector<std::string> bookRows(bool& real) {
  real = false;
  const auto dir = bench::realContent();
  if (!dir) return makeRows();
  std::vector<std::string> rows;
  for (auto& chapter : content::buildJoshuaChapters(content::loadBook(*dir, "BLIVRE", content::kJoshua)))
    for (auto& row : chapter) rows.push_back(std::move(row));
  real = true;
  return rows;
}

// The rows and a font set, built once per benchmark.
struct Corpus {
  bool real = false;
  std::vector<std::string> rows = bookRows(real);
  eng::text::Fonts fonts{{ENG_DEFAULT_FONT_DIR}};
  eng::text::FaceId face = fonts.face("DejaVuSans", eng::text::Style::Normal);

  float measureAll() const {
    float total = 0;
    for (const std::string& row : rows) total += fonts.measureHeight(face, kSize, kWidth, row);
    return total;
  }

  // Best time of a few batches, in seconds per pass over all rows.
  double secondsPerPass() const {
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
      constexpr int kPasses = 50;
      const auto start = Clock::now();
      for (int i = 0; i < kPasses; ++i) benchmark::DoNotOptimize(measureAll());
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / kPasses);
    }
    return best;
  }

  void addCounters(benchmark::State& state) const {
    size_t chars = 0;
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
    for (const auto& row : rows) {
      const size_t n = codepoints(row);
      chars += n;
      shortest = std::min(shortest, n);
      longest = std::max(longest, n);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["min_chars"] = static_cast<double>(shortest);
    state.counters["max_chars"] = static_cast<double>(longest);
    state.counters["avg_chars"] = static_cast<double>(chars) / static_cast<double>(rows.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
    state.SetLabel(real ? "real book (JOS, BLIVRE)" : "generated rows");
  }
};

void BM_MeasureHeightAllRows(benchmark::State& state) {
  const Corpus corpus;
  const uint64_t allocationsBefore = bench::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(corpus.measureAll());
  const uint64_t allocations = bench::allocations() - allocationsBefore;
  if (allocations != 0) state.SkipWithError("measureHeight allocated");
  corpus.addCounters(state);
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["total_height"] = corpus.measureAll();
}
BENCHMARK(BM_MeasureHeightAllRows)->Unit(benchmark::kMicrosecond);

void BM_LayoutAllRows(benchmark::State& state) {
  const Corpus corpus;
  eng::text::Layout layout;
  for (auto _ : state) {
    size_t lines = 0;
    for (const std::string& row : corpus.rows) {
      corpus.fonts.layout(corpus.face, kSize, kWidth, row, layout);
      lines += layout.lines.size();
    }
    benchmark::DoNotOptimize(lines);
  }
  corpus.addCounters(state);
}
BENCHMARK(BM_LayoutAllRows)->Unit(benchmark::kMicrosecond);

// Loading a face builds its advance table and kerning matrix.
void BM_LoadFace(benchmark::State& state) {
  for (auto _ : state) {
    eng::text::Fonts fonts({ENG_DEFAULT_FONT_DIR});
    benchmark::DoNotOptimize(fonts.face("DejaVuSans", eng::text::Style::Normal));
  }
}
BENCHMARK(BM_LoadFace)->Unit(benchmark::kMillisecond);

#ifdef JOSUE_HAVE_PANGO
void BM_PangoAllRows(benchmark::State& state) {
  const Corpus corpus;
  PangoFontMap* map = pango_ft2_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 40px");
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_width(layout, static_cast<int>(kWidth) * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  auto measure = [&](const std::string& row) {
    pango_layout_set_text(layout, row.data(), static_cast<int>(row.size()));
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return h;
  };
  for (auto _ : state) {
    int64_t total = 0;
    for (const std::string& row : corpus.rows) total += measure(row);
    benchmark::DoNotOptimize(total);
  }
  // Timed again outside the benchmark loop so that both sides of the ratio
  // are best-of-batches figures taken the same way, in the same process.
  using Clock = std::chrono::steady_clock;
  double pangoBest = 1e9;
  for (int batch = 0; batch < 3; ++batch) {
    const auto start = Clock::now();
    int64_t total = 0;
    for (const std::string& row : corpus.rows) total += measure(row);
    benchmark::DoNotOptimize(total);
    pangoBest = std::min(pangoBest, std::chrono::duration<double>(Clock::now() - start).count());
  }
  const double ours = corpus.secondsPerPass();

  // How often both engines give a row the same number of lines.
  int sameLines = 0;
  const float lineHeight = corpus.fonts.lineHeight(corpus.face, kSize);
  for (const std::string& row : corpus.rows) {
    pango_layout_set_text(layout, row.data(), static_cast<int>(row.size()));
    const int pangoLines = pango_layout_get_line_count(layout);
    const auto ourLines =
        static_cast<int>(std::lround(corpus.fonts.measureHeight(corpus.face, kSize, kWidth, row) / lineHeight));
    sameLines += pangoLines == ourLines ? 1 : 0;
  }

  corpus.addCounters(state);
  state.counters["pango_ms"] = pangoBest * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio_pango_over_ours"] = pangoBest / ours;
  state.counters["same_line_count"] = static_cast<double>(sameLines) / static_cast<double>(corpus.rows.size());

  pango_font_description_free(desc);
  g_object_unref(layout);
  g_object_unref(context);
  g_object_unref(map);
}
BENCHMARK(BM_PangoAllRows)->Unit(benchmark::kMicrosecond);
#endif

// The reader's first frame that shows its verse rows (the frame of the
// build that lays them out, and its draw) in each reading font, each from a
// fresh app: the glyphs of a font not yet drawn are rasterised in that frame,
// as after a font switch. Per font: median ms, and its ratio to the serif.
void BM_FirstReaderFrameByFont(benchmark::State& state) {
  const int32_t letra = static_cast<int32_t>(state.range(0));
  static constexpr const char* kNames[] = {"serif (default)", "sans serif", "OpenDyslexic"};
  auto firstShown = [](int32_t font) {
    testsupport::InProcessApp app;
    app.start(app::App::kFirstPage);
    app.frames(2);
    app::state::leitura::letra = font;
    app.e().loadPage("pagina1");
    eng::render::Renderer r;
    eng::render::Framebuffer fb;
    const eng::render::DrawOptions opts{1.0f};
    for (int i = 0; i < 20; ++i) {
      const double t = bench::Clock::now();
      app.e().frame(testsupport::kFrameSeconds);
      r.drawIfChanged(app.e(), fb, opts);
      const double s = bench::secondsSince(t);
      const eng::Object* row = app.e().tryFind("Textcomp1");
      if (row && row->activeInHierarchy() && row->get<eng::Text>().color().a > 0) return s;
    }
    return -1.0;
  };
  std::vector<double> serif, font;
  for (auto _ : state) {
    serif.push_back(firstShown(app::comfort::kSerif));
    font.push_back(firstShown(letra));
  }
  if (std::min(*std::min_element(serif.begin(), serif.end()), *std::min_element(font.begin(), font.end())) < 0)
    state.SkipWithError("the reader never showed its rows");
  state.SetLabel(kNames[letra]);
  state.counters["serif_ms"] = bench::median(serif) * 1e3;
  state.counters["font_ms"] = bench::median(font) * 1e3;
  state.counters["x_serif"] = bench::median(font) / bench::median(serif);
}
BENCHMARK(BM_FirstReaderFrameByFont)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
