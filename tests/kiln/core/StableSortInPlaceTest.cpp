/*
 * Sorts small tables of number and letter pairs and compares the results with lists written out by
 * hand. The cases cover empty, single, mixed, all-equal and reversed input.
 */
#include "kiln/core/StableSortInPlace.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, char>;  // sorted by the number; the letter shows the input order

TEST(StableSortInPlace, SortsByKeyAndKeepsEqualKeysInInputOrder) {
    const auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    const std::vector<std::pair<std::vector<Item>, std::vector<Item>>> cases = {
        {{}, {}},
        {{{1, 'a'}}, {{1, 'a'}}},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}},
         {{0, 'e'}, {1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}}},
        {{{3, 'a'}, {3, 'b'}, {3, 'c'}}, {{3, 'a'}, {3, 'b'}, {3, 'c'}}},
        {{{3, 'a'}, {2, 'b'}, {1, 'c'}, {0, 'd'}}, {{0, 'd'}, {1, 'c'}, {2, 'b'}, {3, 'a'}}},
    };
    for (const auto& [input, expected] : cases) {
        std::vector<Item> v = input;
        kiln::StableSortInPlace(v.begin(), v.end(), byKey);
        // The comparison includes the letters, which the sort never looks at, so two equal numbers
        // that changed places would fail here.
        EXPECT_EQ(v, expected);
    }
}

}  // namespace
