#pragma once
// Finds the graphics of a canvas under a screen point. Put one on each root canvas that takes
// pointer input; it also covers nested canvases that have no raycaster of their own.
//
// A graphic is hit when it is active and enabled, has raycastTarget set, no canvas group
// above it turns blocksRaycasts off, and the point lies in its rect on the rect's plane. For
// world-space canvases the camera must see the graphic's layer, the graphic must face the
// camera (unless ignoreReversedGraphics is off), and with blockingObjects set nothing in
// `blockingMask` may lie in front of it (see UISystem::SetBlockingQuery).
#include <cstdint>
#include <vector>

#include "kiln/core/Component.h"
#include "kiln/ui/EventData.h"

namespace kiln::ui {

struct DrawGroup;

class GraphicRaycaster : public Component {
  public:
    using KindSelf = GraphicRaycaster;
    GraphicRaycaster() { MarkKind<GraphicRaycaster>(); }
    // Serialised fields, for prefabs (defined in UIReflection.cpp).
    template <class Table>
    static void DeclareFields(Table& fields);

    bool ignoreReversedGraphics = true;
    bool blockingObjects = false;
    uint32_t blockingMask = 0xFFFFFFFFu;

    // Appends the hits of this raycaster's canvases, in no particular order.
    void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& results) const;
    // The same against draw groups already collected (UISystem::DrawGroups).
    void Raycast(const Vector2& screenPoint, const std::vector<DrawGroup>& groups,
                 std::vector<RaycastResult>& results) const;

  protected:
    // Makes sure the world has an event system reading the input.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln::ui
