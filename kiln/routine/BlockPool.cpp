#include "kiln/routine/BlockPool.h"

#include <algorithm>
#include <new>

namespace kiln::routine_detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeBlock {
    FreeBlock* next;
};

// A run of blocks of one size, carved in one heap call; the header sits in front of them.
struct Slab {
    Slab* next;
};
constexpr std::size_t kSlabHeader = kGranule;  // keeps the blocks 64-byte aligned
static_assert(sizeof(Slab) <= kSlabHeader);

struct SizeClass {
    FreeBlock* free = nullptr;
    Slab* slabs = nullptr;
    std::size_t freeCount = 0;
    std::size_t blocks = 0;  // carved so far
};

struct FreeLists {
    SizeClass classes[kClasses];
    ~FreeLists() {
        for (SizeClass& c : classes)
            while (Slab* s = c.slabs) {
                c.slabs = s->next;
                ::operator delete (s, std::align_val_t{kGranule});
            }
    }
};

FreeLists& Lists() {
    thread_local FreeLists lists;
    return lists;
}

// Size class of a block, or kClasses when it is too big to keep.
std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kGranule;
}

void Grow(SizeClass& c, std::size_t blockSize) {
    const std::size_t count = std::clamp(c.blocks, BlockPool::kFirstSlab, BlockPool::kLargestSlab);
    auto* raw = static_cast<char*>(
        ::operator new (kSlabHeader + count * blockSize, std::align_val_t{kGranule}));
    auto* slab = reinterpret_cast<Slab*>(raw);
    slab->next = c.slabs;
    c.slabs = slab;
    // Pushed last to first, so blocks are handed out in address order.
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(raw + kSlabHeader + i * blockSize);
        b->next = c.free;
        c.free = b;
    }
    c.freeCount += count;
    c.blocks += count;
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) return ::operator new(size);
    SizeClass& c = Lists().classes[k];
    if (!c.free) Grow(c, (k + 1) * kGranule);
    FreeBlock* b = c.free;
    c.free = b->next;
    --c.freeCount;
    return b;
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = Lists().classes[k];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
    ++c.freeCount;
}

std::size_t BlockPool::FreeBlocks(std::size_t size) {
    const std::size_t k = ClassOf(size);
    return k < kClasses ? Lists().classes[k].freeCount : 0;
}

std::size_t BlockPool::Blocks(std::size_t size) {
    const std::size_t k = ClassOf(size);
    return k < kClasses ? Lists().classes[k].blocks : 0;
}

}  // namespace kiln::routine_detail
