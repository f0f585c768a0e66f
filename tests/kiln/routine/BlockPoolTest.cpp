// The block pool behind routine frames, scheduler tasks and tween states.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "kiln/routine/BlockPool.h"

using kiln::routine_detail::BlockPool;

namespace {

// A burst of blocks of one size: every block usable over its whole size without touching
// another, a handful of slabs for the lot, and freed blocks serving the next burst.
TEST(BlockPool, BurstsAreServedFromFewSlabsAndReused) {
    struct Case {
        std::size_t size, count;
    };
    const Case cases[] = {{1, 5}, {64, 300}, {65, 40}, {200, 300}, {4096, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::size_t blocksBefore = BlockPool::Blocks(c.size);
        std::vector<unsigned char*> blocks;
        for (std::size_t i = 0; i < c.count; ++i) {
            auto* b = static_cast<unsigned char*>(BlockPool::Allocate(c.size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
            std::memset(b, static_cast<int>(i & 0xff), c.size);
            blocks.push_back(b);
        }
        EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i)
            for (std::size_t k = 0; k < c.size; ++k)
                ASSERT_EQ(blocks[i][k], i & 0xff) << "block " << i << " was overwritten";
        // Slabs double: the pool never holds much more than twice the busiest moment.
        const std::size_t carved = BlockPool::Blocks(c.size) - blocksBefore;
        EXPECT_LE(carved, 2 * c.count + BlockPool::kFirstSlab);

        for (unsigned char* b : blocks)
            BlockPool::Free(b, c.size);
        EXPECT_EQ(BlockPool::FreeBlocks(c.size), BlockPool::Blocks(c.size));
        // The same burst again comes entirely from the free list.
        for (unsigned char*& b : blocks)
            b = static_cast<unsigned char*>(BlockPool::Allocate(c.size));
        EXPECT_EQ(BlockPool::Blocks(c.size) - blocksBefore, carved);
        for (unsigned char* b : blocks)
            BlockPool::Free(b, c.size);
    }
}

TEST(BlockPool, LargeBlocksGoToTheHeap) {
    void* big = BlockPool::Allocate(4097);
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 4097);
    EXPECT_EQ(BlockPool::Blocks(4097), 0u);
    BlockPool::Free(big, 4097);
    EXPECT_EQ(BlockPool::FreeBlocks(4097), 0u);
    BlockPool::Free(nullptr, 64);  // harmless
}

}  // namespace
