/*
 * Turns the component's two rule lists into layer settings on Physics, the ignore pairs first and
 * the meetsOnly rules after them. A malformed rule is logged and skipped without stopping the
 * rest.
 */
#include "kiln/physics/LayerCollisionRules.h"

#include <algorithm>
#include <string>

#include "kiln/core/Log.h"
#include "kiln/core/Transform.h"
#include "kiln/physics/Physics.h"

namespace kiln {
namespace {

// An empty list passes, so callers test the size themselves.
bool ValidLayers(const std::vector<int>& rule) {
    return std::all_of(rule.begin(), rule.end(),
                       [](int layer) { return layer >= 0 && layer < Physics::kLayerCount; });
}

std::string Describe(const std::vector<int>& rule) {
    std::string out = "[";
    for (size_t i = 0; i < rule.size(); ++i)
        out += (i ? ", " : "") + std::to_string(rule[i]);
    return out + "]";
}

}  // namespace

void LayerCollisionRules::Apply() {
    for (const std::vector<int>& pair : ignore) {
        if (pair.size() != 2 || !ValidLayers(pair)) {
            Log::Error("LayerCollisionRules on ", transform()->Path(), ": ignore rule ",
                       Describe(pair), " needs two layers in 0..31; skipped");
            continue;
        }
        Physics::IgnoreLayerCollision(pair[0], pair[1], true);
    }
    for (const std::vector<int>& rule : meetsOnly) {
        if (rule.empty() || !ValidLayers(rule)) {
            Log::Error("LayerCollisionRules on ", transform()->Path(), ": meetsOnly rule ",
                       Describe(rule),
                       " needs a layer and the layers it meets, all in 0..31; skipped");
            continue;
        }
        // Sets every layer explicitly, listed or not: [6, 11] passes false for 11 and true for the
        // other 31, while [6] alone ignores all 32.
        for (int other = 0; other < Physics::kLayerCount; ++other) {
            // The search skips the first entry, so a layer meets itself only if listed again, as
            // in [6, 6, 11].
            const bool meets = std::find(rule.begin() + 1, rule.end(), other) != rule.end();
            Physics::IgnoreLayerCollision(rule[0], other, !meets);
        }
    }
}

}  // namespace kiln
