#pragma once
// Shared by every benchmark of the one bench binary.
#include <atomic>
#include <cstdint>

namespace bench {

// Calls of the global operator new so far (the binary replaces it).
uint64_t allocations();

}  // namespace bench
