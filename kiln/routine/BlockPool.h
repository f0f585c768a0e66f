#pragma once
// Memory for short-lived engine objects started in steady state (routine frames, scheduler
// tasks, tween states), recycled by size: a routine started when a cube is hurt takes the
// block an earlier routine of the same size freed instead of asking the heap.
//
// Sizes are rounded up to 64 bytes. A size whose free list runs dry gets a whole slab of
// blocks at once, as many as it has had so far (8 at first), so a burst of a few hundred
// routines (a tool cutting into a block of cubes) costs a handful of heap calls, not one
// per routine. Slabs are kept until the thread ends: the pool holds what its busiest moment
// needed. Blocks above 4 KiB come from the heap and go back to it. Each thread has its own
// free lists, and a block goes back on the thread that took it (a World runs on one thread).
#include <cstddef>

namespace kiln::routine_detail {

class BlockPool {
  public:
    static constexpr std::size_t kFirstSlab = 8;      // blocks
    static constexpr std::size_t kLargestSlab = 256;  // blocks

    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
    // Blocks of `size` free for use right now, and carved from slabs so far (both 0 for
    // sizes the pool does not keep).
    static std::size_t FreeBlocks(std::size_t size);
    static std::size_t Blocks(std::size_t size);
};

// For std::allocate_shared: the object and its control block come from the pool.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace kiln::routine_detail
