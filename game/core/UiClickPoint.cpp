/*
 * Turns a text target into a screen point in three steps: pick the open panel by class name, walk
 * to the child path below it, and project the centre of that element's rectangle. A failed step
 * writes its reason to why and leaves out untouched.
 */
#include "game/core/UiClickPoint.h"

#include "game/core/GameReport.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"

namespace meltrun {

BasePanel* FindOpenPanel(std::string_view className) {
    UIRoot* root = UIRoot::Inst();
    if (!root) return nullptr;
    for (size_t i = 0, n = root->OpenPanelCount(); i < n; ++i) {
        BasePanel* panel = root->OpenPanelAt(i);
        if (PanelClassName(panel, typeid(*panel)) == className) return panel;
    }
    return nullptr;
}

bool FindUiClickPoint(std::string_view target, kiln::Vector2& out, std::string& why) {
    const size_t slash = target.find('/');
    // Split at the first slash only: "FinishPanel/Row/Next" looks for Row/Next below FinishPanel.
    // Without a slash the panel itself is the target.
    const std::string_view panelName = target.substr(0, slash);
    if (!UIRoot::Inst()) {
        why = "no UI root";
        return false;
    }
    if (BasePanel* panel = FindOpenPanel(panelName)) {
        kiln::Transform* t = panel->transform();
        if (slash != std::string_view::npos) t = t->Find(std::string(target.substr(slash + 1)));
        auto* rect = t ? dynamic_cast<kiln::ui::RectTransform*>(t) : nullptr;
        if (!rect) {
            why = "no UI element \"" + std::string(target) + "\"";
            return false;
        }
        kiln::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal, so their midpoint is the centre whatever the pivot: (100,
        // 40) and (300, 120) give (200, 80).
        const kiln::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        // Overlay canvases have no camera: their world space is the screen.
        auto* canvas = rect->gameObject()->GetComponentInParent<kiln::ui::Canvas>();
        out = kiln::ui::RectTransformUtility::WorldToScreenPoint(
            canvas ? canvas->eventCamera() : nullptr, centre);
        return true;
    }
    why = "no open panel " + std::string(panelName);
    return false;
}

}  // namespace meltrun
