#include "game/core/UiClickPoint.h"

#include "game/core/GameReport.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"

namespace meltrun {

bool FindUiClickPoint(const std::string& target, kiln::Vector2& out, std::string& why) {
    const size_t slash = target.find('/');
    const std::string panelName = target.substr(0, slash);
    UIRoot* root = UIRoot::Inst();
    if (!root) {
        why = "no UI root";
        return false;
    }
    for (BasePanel* panel : root->OpenPanels()) {
        if (PanelClassName(panel, typeid(*panel)) != panelName) continue;
        kiln::Transform* t = panel->transform();
        if (slash != std::string::npos) t = t->Find(target.substr(slash + 1));
        auto* rect = t ? dynamic_cast<kiln::ui::RectTransform*>(t) : nullptr;
        if (!rect) {
            why = "no UI element \"" + target + "\"";
            return false;
        }
        kiln::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const kiln::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        // Overlay canvases have no camera: their world space is the screen.
        auto* canvas = rect->gameObject()->GetComponentInParent<kiln::ui::Canvas>();
        out = kiln::ui::RectTransformUtility::WorldToScreenPoint(
            canvas ? canvas->eventCamera() : nullptr, centre);
        return true;
    }
    why = "no open panel " + panelName;
    return false;
}

}  // namespace meltrun
