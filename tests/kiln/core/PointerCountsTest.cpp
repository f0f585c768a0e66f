#include "kiln/core/PointerCounts.h"

#include <gtest/gtest.h>

using kiln::PointerCounts;

namespace {

// Counts go up and down per key; a key leaves at zero, and removing what is not there
// touches no other key.
TEST(PointerCounts, KeysLeaveWhenTheirCountDropsToZero) {
    int a = 0, b = 0, c = 0;
    PointerCounts<int> counts;
    EXPECT_TRUE(counts.empty());
    counts.Add(&b);
    counts.Add(&a);
    counts.Add(&b);
    counts.Remove(&c);  // never added
    EXPECT_TRUE(counts.contains(&a));
    EXPECT_TRUE(counts.contains(&b));
    EXPECT_FALSE(counts.contains(&c));
    counts.Remove(&b);
    EXPECT_TRUE(counts.contains(&b)) << "added twice, removed once";
    counts.Remove(&b);
    EXPECT_FALSE(counts.contains(&b));
    counts.Remove(&b);  // again: nothing left to drop
    EXPECT_TRUE(counts.contains(&a));
    counts.Remove(&a);
    EXPECT_TRUE(counts.empty());
}

}  // namespace
