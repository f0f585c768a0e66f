#pragma once
// A cheap "is this component a T" for the engine types that per-frame code looks for on
// objects (mesh filters, canvases, rect transforms, bodies...): a bit test instead of
// dynamic_cast and its type-name comparisons.
//
// A type opts in by naming itself and marking its instances in its constructor:
//     class MeshFilter : public Component {
//       public:
//         using KindSelf = MeshFilter;
//         MeshFilter() { MarkKind<MeshFilter>(); }
// Its subclasses carry the mark too; asking for a subclass that did not opt in itself
// falls back to dynamic_cast. GetComponent<T> and ComponentCast<T> use the bit when T has one.
#include <cstdint>
#include <type_traits>

namespace kiln {

// One of 32 bits, handed out on first use; more opted-in types than that is a build error
// waiting to happen, reported at start-up.
uint32_t NewComponentKindBit();

template <class T>
uint32_t ComponentKindBit() {
    static const uint32_t bit = NewComponentKindBit();
    return bit;
}

template <class T>
concept HasComponentKind = std::is_same_v<typename T::KindSelf, T>;

}  // namespace kiln
