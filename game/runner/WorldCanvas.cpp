/*
 * Labels come from the VFX pool under the name "WorldTip"; ShowTip places one, writes its number
 * and only then activates it. Awake publishes the canvas through s_Inst for Inst() to hand out.
 */
#include "game/runner/WorldCanvas.h"

#include "game/core/VFX.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Log.h"
#include "kiln/ui/Text.h"

namespace meltrun {

void WorldCanvas::Awake() {
    s_Inst = this;
    Tip = transform()->Find("Tip");
}

void WorldCanvas::OnDestroy() {
    // Another canvas may have taken s_Inst in its own Awake by now, so only the current holder
    // clears it.
    if (s_Inst.get() == this) s_Inst.reset();
}

void WorldCanvas::ShowTip(const kiln::Vector3& pos, float lv) {
    if (lv == 0) return;
    kiln::Transform* tip = VFX::GetResources("WorldTip", transform());
    if (!tip) {
        kiln::Log::Error("WorldCanvas: no \"WorldTip\" in the effect pool");
        return;
    }
    tip->SetPosition({pos.x, 0.1f, pos.z});
    kiln::Transform* label = tip->Find("Tip/Text");
    auto* text = label ? label->gameObject()->GetComponent<kiln::ui::Text>() : nullptr;
    if (text)
        text->SetText(UIRoot::GetNumStr(lv, 1));
    else
        kiln::Log::Error("WorldCanvas: the \"WorldTip\" template has no text at \"Tip/Text\"");
    tip->gameObject()->SetActive(true);
}

}  // namespace meltrun
