#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

// Counts operator new calls so benchmarks can show that a path does not
// allocate. GCC sees the inlined malloc/free pair of a replaced operator
// new/delete as a mismatch; here it is the matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }

double CopyFloor::sample() {
  a_[0] = ++tick_;
  const auto t = Clock::now();
  std::memcpy(b_.data(), a_.data(), a_.size());
  benchmark::DoNotOptimize(b_.data());
  benchmark::ClobberMemory();
  return secondsSince(t);
}

Spread spreadOf(const std::vector<double>& v) {
  if (v.empty()) return {};
  return Spread{*std::min_element(v.begin(), v.end()), median(v), *std::max_element(v.begin(), v.end())};
}

Spread warmCopies(size_t bytes, size_t n) {
  CopyFloor floor(bytes);
  for (int i = 0; i < 3; ++i) floor.sample();
  std::vector<double> copies;
  const size_t count = std::max<size_t>(n, 200);
  copies.reserve(count);
  for (size_t i = 0; i < count; ++i) copies.push_back(floor.sample());
  return spreadOf(copies);
}

std::optional<std::filesystem::path> realContent() {
  if (const char* env = std::getenv("JOSUE_SHARED_CONTENT"); env && *env) return std::filesystem::path(env);
  const std::filesystem::path sibling = std::filesystem::path(JOSUE_SOURCE_DIR) / ".." / "shared" / "content";
  std::error_code ec;
  if (std::filesystem::is_regular_file(sibling / "biblias" / "BLIVRE" / "JOS.json", ec)) return sibling;
  return std::nullopt;
}
}  // namespace bench

BENCHMARK_MAIN();
