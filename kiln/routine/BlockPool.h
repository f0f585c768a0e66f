#pragma once
// Memory for routine frames and their scheduler tasks, recycled by size: a routine started
// in steady state (a cube hurt on every new contact) takes the block an earlier routine of
// the same function freed instead of asking the heap. Sizes are rounded up to 64 bytes;
// blocks above 4 KiB, and more than kKept free blocks of one size, go back to the heap.
// Each thread has its own free lists.
#include <cstddef>

namespace kiln::routine_detail {

class BlockPool {
  public:
    static constexpr std::size_t kKept = 256;

    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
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
