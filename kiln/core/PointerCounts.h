#pragma once
// How many of something each object holds (routines, bodies...), as a flat list sorted by
// address: it keeps its capacity, so an object counted again after it dropped to zero
// needs no allocation, and a lookup among a few dozen entries is a short binary search.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kiln {

template <class T>
class PointerCounts {
  public:
    bool contains(const T* key) const { return Find(key) != entries_.end(); }
    bool empty() const { return entries_.empty(); }
    void reserve(size_t keys) { entries_.reserve(keys); }

    void Add(const T* key) {
        auto it = LowerBound(key);
        if (it == entries_.end() || it->first != key) it = entries_.insert(it, {key, 0});
        ++it->second;
    }
    // Drops one; the key leaves when its count reaches zero. Unknown keys are ignored.
    void Remove(const T* key) {
        auto it = LowerBound(key);
        if (it != entries_.end() && it->first == key && --it->second <= 0) entries_.erase(it);
    }

  private:
    using Entry = std::pair<const T*, int>;
    static bool Before(const Entry& e, const T* key) { return std::less<const T*>()(e.first, key); }
    typename std::vector<Entry>::iterator LowerBound(const T* key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key, Before);
    }
    typename std::vector<Entry>::const_iterator Find(const T* key) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key, Before);
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    std::vector<Entry> entries_;
};

}  // namespace kiln
