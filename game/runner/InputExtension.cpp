#include "game/runner/InputExtension.h"

#include "kiln/input/Input.h"
#include "kiln/ui/EventSystem.h"

namespace meltrun {

bool InputExtension::IsRaycastUI(const kiln::Touch& touch, const std::string& filter) {
    return Raycast(touch.position, filter);
}

bool InputExtension::IsMouseRaycastUI(const std::string& filter) {
    return Raycast(kiln::Input::pointerPosition(), filter);
}

bool InputExtension::Raycast(const kiln::Vector2& position, const std::string& filterPrefix) {
    kiln::ui::EventSystem* events = kiln::ui::EventSystem::current();
    if (!events) return false;
    const kiln::ui::RaycastResult top = events->RaycastTop(position);
    kiln::GameObject* hit = top.gameObject.get();
    // Only the UI blocks: a first hit from a scene raycaster (the track, say) does not.
    if (!hit || !top.isUI()) return false;
    return hit->name.rfind(filterPrefix, 0) != 0;
}

}  // namespace meltrun
