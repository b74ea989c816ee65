// The counting allocator: the global operator new and delete forms, passed on
// to malloc and free with a relaxed atomic count of the allocations.
#include "bench/alloc_count.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

namespace {
std::atomic<uint64_t> allocations{0};
// Touched by its own thread alone, so it needs no atomic.
thread_local uint64_t allocationsHere = 0;

constexpr int kDepth = 14;
// At 14 pointers of 8 bytes a stack, the buffer takes 7 MiB.
constexpr size_t kMaxStacks = 1 << 16;
using Stack = std::array<void*, kDepth>;
std::atomic<bool> tracing{false};
Stack* stacks = nullptr;  // malloc'd, so keeping them allocates nothing counted
// Slots asked for, which may run past kMaxStacks, so the reader clamps it.
std::atomic<size_t> kept{0};
// Stops Keep from entering itself if backtrace allocates through operator new.
thread_local bool inTrace = false;

void Keep() {
  if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
  inTrace = true;
  // Each fetch_add gives a different index, so threads tracing at once write separate slots
  // without a lock.
  size_t i = kept.fetch_add(1, std::memory_order_relaxed);
  if (i < kMaxStacks) {
    // backtrace fills only the frames it finds, and the slot may hold a stack from an earlier
    // trace. The nulls left over end the printing and let equal stacks compare equal.
    stacks[i].fill(nullptr);
    backtrace(stacks[i].data(), kDepth);
  }
  inTrace = false;
}

// Counts before malloc, so a failed request counts too. Zero bytes become one, because malloc(0)
// may return null where operator new must not.
void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++allocationsHere;
  Keep();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++allocationsHere;
  Keep();
  // With alignment 64, 100 bytes round up to 128 and 0 bytes to 64.
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
uint64_t AllocationsOnThisThread() { return allocationsHere; }

// The buffer is made once and kept for later traces; if calloc fails, tracing stays off. Switching
// off leaves kept alone, so the stacks can still be printed.
void TraceAllocations(bool on) {
  if (on && !stacks) {
    stacks = static_cast<Stack*>(std::calloc(kMaxStacks, sizeof(Stack)));
    void* warm[2];
    backtrace(warm, 2);  // its first call loads what it needs
  }
  if (on) kept = 0;
  tracing = on && stacks;
}

void PrintAllocationSites(int top) {
  // Comes first because the map and vector below allocate through the counted operator new and
  // would add stacks to those being read.
  tracing = false;
  const size_t n = std::min(kept.load(), kMaxStacks);
  std::map<Stack, int> counts;
  for (size_t i = 0; i < n; ++i) ++counts[stacks[i]];
  std::vector<std::pair<int, Stack>> order;
  for (const auto& [stack, count] : counts) order.emplace_back(count, stack);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::fprintf(stderr, "%zu allocations kept\n", n);
  for (int k = 0; k < top && k < static_cast<int>(order.size()); ++k) {
    std::fprintf(stderr, "%d x:\n", order[k].first);
    for (void* frame : order[k].second) {
      if (!frame) break;
      Dl_info info{};
      // A frame is a return address, just past its call; the minus 1 puts the offset inside the
      // call, so addr2line names the calling line. Frames dladdr cannot place are skipped.
      if (dladdr(frame, &info) && info.dli_fname)
        std::fprintf(stderr, "  %s+0x%lx\n", info.dli_fname,
                     static_cast<unsigned long>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase) - 1));
    }
  }
}
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// An exception leaving a noexcept function ends the program, so failure is turned into null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

// One free serves every form, since it releases both malloc and aligned_alloc memory; sizes and
// alignments are ignored, and frees are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
