#include "kiln/routine/BlockPool.h"

#include <new>

namespace kiln::routine_detail {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    ~FreeLists() {
        for (FreeBlock*& h : head)
            while (h) {
                FreeBlock* next = h->next;
                ::operator delete(h);
                h = next;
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

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    FreeLists& lists = Lists();
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        --lists.count[c];
        return b;
    }
    return ::operator new((c + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    FreeLists& lists = Lists();
    if (lists.count[c] >= kKept) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
}

}  // namespace kiln::routine_detail
