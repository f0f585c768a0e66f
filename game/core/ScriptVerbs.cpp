#include "game/core/ScriptVerbs.h"

#include "game/core/GameReport.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/core/Application.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputSystem.h"
#include "kiln/ui/Canvas.h"
#include "kiln/ui/RectTransform.h"
#include "kiln/ui/RectTransformUtility.h"

namespace meltrun {
namespace {

// The screen centre of "<PanelClass>/<child path>", if the panel is open and has it.
bool FindClickPoint(const std::string& target, kiln::Vector2& out, std::string& why) {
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

}  // namespace

void RegisterGameScriptVerbs() {
    kiln::InputScript::RegisterVerb(
        "click", {
                     .check = [](const kiln::InputScript::Args& a) -> std::string {
                         return a.size() == 1 ? "" : "'click' wants <PanelClass>/<child path>";
                     },
                     .run =
                         [](const kiln::InputScriptEvent& e, kiln::World&, kiln::InputSystem& in) {
                             kiln::Vector2 p;
                             std::string why;
                             if (!FindClickPoint(e.args[0], p, why)) {
                                 kiln::Log::Error("input script line ", e.line, ": click ",
                                                  e.args[0], ": ", why);
                                 kiln::RunStatus::Report(kiln::RunFault::Script,
                                                         "line " + std::to_string(e.line) +
                                                             ": click " + e.args[0] + ": " + why);
                                 return;
                             }
                             kiln::Log::Info("input script: click ", e.args[0], " at (", p.x, ", ",
                                             p.y, ")");
                             in.PointerDown(p);
                             in.PointerUp(p);
                         },
                 });
    // What the window or the phone reports when the game goes to or comes back from the
    // background.
    kiln::InputScript::RegisterVerb(
        "focus",
        {
            .check = [](const kiln::InputScript::Args& a) -> std::string {
                return a.size() == 1 && (a[0] == "lost" || a[0] == "gained")
                           ? ""
                           : "'focus' wants lost or gained";
            },
            .run =
                [](const kiln::InputScriptEvent& e, kiln::World& world, kiln::InputSystem& in) {
                    const bool gained = e.args[0] == "gained";
                    kiln::Log::Info("input script: focus ", e.args[0]);
                    if (!gained) in.CancelAll();
                    kiln::Application::SetFocus(world, gained);
                },
        });
}

}  // namespace meltrun
