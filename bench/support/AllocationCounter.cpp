#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<bench::AllocationHook> g_hook{nullptr};
}  // namespace

// In a file of their own, so no caller sees malloc and free through inlining.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::AllocationHook hook = g_hook.load(std::memory_order_relaxed)) hook();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void SetAllocationHook(AllocationHook hook) {
    g_hook.store(hook, std::memory_order_relaxed);
}

}  // namespace bench
