#pragma once
// A list of a few trivially copied values (pointers, mostly) whose first N live inside the
// owner: the common short list never touches the heap. Past N, every value moves to a heap
// vector, which then keeps its room (shrinking back does not return to the inline slots).
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace kiln {

template <class T, size_t N>
class InlineList {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

  public:
    InlineList() = default;
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;
    InlineList(InlineList&& o) noexcept { *this = std::move(o); }
    InlineList& operator=(InlineList&& o) noexcept {
        if (this == &o) return *this;
        near_ = o.near_;
        far_ = std::move(o.far_);
        size_ = o.size_;
        spilled_ = o.spilled_;
        o.far_.clear();
        o.size_ = 0;
        o.spilled_ = false;
        return *this;
    }

    void push_back(const T& value) {
        if (!spilled_) {
            if (size_ < N) {
                near_[size_++] = value;
                return;
            }
            far_.reserve(2 * N);
            far_.assign(near_.begin(), near_.end());
            spilled_ = true;
        }
        far_.push_back(value);
        ++size_;
    }
    // Removes every copy of `value`, keeping the others in order.
    void erase(const T& value) {
        T* last = std::remove(begin(), end(), value);
        size_ = static_cast<size_t>(last - begin());
        if (spilled_) far_.resize(size_);
    }

    T* begin() { return spilled_ ? far_.data() : near_.data(); }
    T* end() { return begin() + size_; }
    const T* begin() const { return spilled_ ? far_.data() : near_.data(); }
    const T* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    std::array<T, N> near_{};
    std::vector<T> far_;
    size_t size_ = 0;
    bool spilled_ = false;
};

}  // namespace kiln
