#pragma once
// Every operator new in this program is counted (bench/alloc_count.cpp
// replaces the global allocation functions), so a benchmark can say how
// many heap allocations a frame makes. The test program links it too, for
// the tests that hold a frame to allocating nothing.
#include <cstdint>

namespace bench {

// Allocations through operator new, on every thread, since the start.
uint64_t Allocations();
// Those made by the calling thread alone (not the store's worker).
uint64_t AllocationsOnThisThread();

// While on, the call stack of every allocation is kept (up to a limit), so
// PrintAllocationSites can say where they come from: the stacks, most
// frequent first, as module+offset for addr2line.
void TraceAllocations(bool on);
void PrintAllocationSites(int top);

}  // namespace bench
