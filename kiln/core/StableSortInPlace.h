#pragma once
// A stable sort that never allocates (std::stable_sort asks the heap for a buffer), for the
// short lists sorted every frame: cameras, UI draw groups. Insertion sort, so keep it to lists
// of tens of items; already-sorted input costs one comparison per item.
#include <algorithm>
#include <iterator>

namespace kiln {

template <typename It, typename Less>
void StableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        if (!less(*i, *std::prev(i))) continue;  // already in place
        // Equal items stay before it: insert after the last one not greater.
        It at = std::upper_bound(first, i, *i, less);
        std::rotate(at, i, std::next(i));
    }
}

}  // namespace kiln
