/*
 * Keeps no melting state itself: the owner passes in what is left, and Melt lowers it in place and
 * updates the block and the number where they were found.
 */
#include "game/runner/MeltBody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/FloatText.h"
#include "kiln/core/Log.h"
#include "kiln/render/TextMesh.h"

namespace meltrun {

void MeltBody::Find(kiln::Transform* root, float value) {
    Model = root->Find("Model");
    kiln::Transform* num = root->Find("Num");
    Num = num ? num->gameObject()->GetComponent<kiln::TextMesh>() : nullptr;
    if (!Model) kiln::Log::Error(root->Path(), ": no child \"Model\"");
    if (!Num) kiln::Log::Error(root->Path(), ": no text on a child \"Num\"");
    if (Num) Num->text = FloatText(value);
}

float MeltBody::Melt(float& remaining, float value, float power) {
    remaining = std::max(remaining - power, 0.0f);
    // With 150 left of 200, a power of 30 leaves 120 and a share of 0.6. A value of 0 or less
    // counts as fully melted.
    const float v = value > 0 ? remaining / value : 0.0f;
    if (Model) Model->SetLocalScale({1, v, 1});
    if (Num) Num->text = std::to_string(static_cast<long long>(std::trunc(remaining)));
    return v;
}

}  // namespace meltrun
