// Word search speed: the search page runs a query at every typed character,
// so one query over the whole book must stay well under a frame (the target
// is 0.2 ms). Runs on the real book when the shared content directory is
// beside the repository (or JOSUE_CONTENT names one), else on the generated
// test book; the label says which.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/book.h"
#include "content/search/book_index.h"
#include "tests/support/test_book.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPageRows = 50;

struct Source {
  content::Book book;
  std::string label;
};

Source load(std::string_view version) {
  std::vector<fs::path> dirs;
  if (const char* env = std::getenv("JOSUE_CONTENT"); env && *env) dirs.emplace_back(env);
  dirs.push_back(fs::path(JOSUE_SOURCE_DIR) / ".." / "shared" / "content");
  for (const fs::path& d : dirs)
    if (fs::exists(content::bookPath(d, version, content::kJoshua)))
      return Source{content::loadBook(d, version, content::kJoshua), "real book " + std::string(version)};
  static testsupport::ScopedTempDir tmp;
  testsupport::writeBook(tmp.path(), version, content::kJoshua);
  return Source{content::loadBook(tmp.path(), version, content::kJoshua), "generated book " + std::string(version)};
}

const Source& source() {
  static const Source s = load(content::kDefaultVersion);
  return s;
}

const content::search::BookIndex& index() {
  static const content::search::BookIndex i(source().book);
  return i;
}

std::string longQuery() {
  std::string s;
  while (s.size() < 10000) s += "jeric\u00f3 \"terra\" \U0001F642 ";
  return s;
}

// From the commonest short beginnings to words the book lacks.
const std::vector<std::string>& queries() {
  static const std::vector<std::string> q = {
      "a",
      "e de o",
      "s",
      "josue",
      "jeric",
      "coracao",
      "senhor",
      "filhos israel",
      "\"filhos de israel\"",
      "\"e disse",
      "rei cidade terra povo",
      "xyzw",
      longQuery(),
  };
  return q;
}

// marked: how many hits get their marks (the search page marks the rows it shows).
void runQuery(benchmark::State& state, size_t marked) {
  const std::string& q = queries().at(static_cast<size_t>(state.range(0)));
  size_t found = 0;
  for (auto _ : state) {
    auto hits = index().find(q, marked);
    found = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetLabel(source().label + ", " + std::to_string(found) +
                 " verses: " + (q.size() > 40 ? std::to_string(q.size()) + " bytes of words, quotes and emoji" : q));
}
void BM_SearchQuery(benchmark::State& state) { runQuery(state, kPageRows); }
BENCHMARK(BM_SearchQuery)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

// Every hit marked: the bound for a page that would show them all.
void BM_SearchQueryAllMarked(benchmark::State& state) { runQuery(state, content::search::BookIndex::kAll); }
BENCHMARK(BM_SearchQueryAllMarked)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

// Each translation's index is built when it is first searched: the wait of
// that first search, per translation (0 BLIVRE, 1 TB, 2 ALM1911).
void BM_SearchIndexBuild(benchmark::State& state) {
  const Source src = load(content::kVersions[static_cast<size_t>(state.range(0))]);
  const content::Book& book = src.book;
  size_t bytes = 0;
  for (auto _ : state) {
    content::search::BookIndex i(book);
    bytes = i.memoryBytes();
    benchmark::DoNotOptimize(&i);
  }
  state.counters["index_bytes"] = static_cast<double>(bytes);
  state.SetLabel(src.label);
}
BENCHMARK(BM_SearchIndexBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
