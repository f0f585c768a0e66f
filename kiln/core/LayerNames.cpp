/*
 * Keeps one process-wide table of 32 layer names, which Apply fills from scene data and the static
 * lookups scan in order. Apply skips empty entries, so names given by an earlier scene stay until
 * they are replaced or cleared. GetMask resolves through NameToLayer, so both agree on which layer
 * a name means.
 */
#include "kiln/core/LayerNames.h"

#include <array>

#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"

namespace kiln {
namespace {

constexpr int kLayerCount = 32;

std::array<std::string, kLayerCount>& Table() {
    static std::array<std::string, kLayerCount> table;
    return table;
}

}  // namespace

int LayerNames::NameToLayer(const std::string& name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (Table()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? Table()[static_cast<size_t>(layer)] : "";
}

int LayerNames::GetMask(const std::vector<std::string>& layerNames) {
    int mask = 0;
    // With names on layers 0 and 5, the mask is 1 | 32 = 33.
    for (const std::string& n : layerNames)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

void LayerNames::Clear() {
    Table().fill("");
}

void LayerNames::Apply() {
    if (names.size() > kLayerCount)
        Log::Error("LayerNames on ", transform()->Path(), ": ", names.size(),
                   " names for 32 layers; the rest are ignored");
    for (size_t i = 0; i < names.size() && i < kLayerCount; ++i) {
        if (names[i].empty()) continue;
        const int other = NameToLayer(names[i]);
        // A layer may be given its own name again; only a name held by a different layer is
        // refused.
        if (other >= 0 && other != static_cast<int>(i)) {
            Log::Error("LayerNames on ", transform()->Path(), ": \"", names[i],
                       "\" already names layer ", other, "; layer ", i, " left unnamed");
            continue;
        }
        Table()[i] = names[i];
    }
}

}  // namespace kiln
