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
}  // namespace bench

BENCHMARK_MAIN();
