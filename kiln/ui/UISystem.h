#pragma once
// Per-world UI state: the enabled canvases, their layout, and the order everything draws in.
// Raycasts and drawing both read DrawGroups(), so what is hit is what is seen on top.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kiln/core/Handle.h"
#include "kiln/core/Ray.h"
#include "kiln/core/World.h"

namespace kiln {
class Camera;
}

namespace kiln::ui {

class Canvas;
class Graphic;
class GraphicRaycaster;

// The graphics that draw together with one sort order: a root canvas, or a nested canvas
// that overrides sorting, minus nested groups of its own.
struct DrawGroup {
    Canvas* canvas = nullptr;  // the root or overriding canvas
    Canvas* root = nullptr;
    bool overlay = true;
    Camera* camera = nullptr;  // world space: the camera that draws it
    int sortingOrder = 0;
    float distance = 0;              // world space: from the camera to the canvas along its forward
    std::vector<Graphic*> graphics;  // draw order: later ones on top
    // Which kept group this is: while both stay, `graphics` stays the same list.
    uint64_t collection = 0;
    size_t kept = 0;
};

class UISystem : public WorldService {
  public:
    explicit UISystem(World& world);
    ~UISystem() override;

    // Called by Canvas as it is enabled or disabled.
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    std::vector<Canvas*> canvases() const;
    // The same into `out` (cleared first), which keeps its capacity from frame to frame.
    void EnabledCanvases(std::vector<Canvas*>& out) const;
    // Called by Graphic and GraphicRaycaster as they are enabled or disabled.
    void Register(Graphic* graphic);
    void Unregister(Graphic* graphic);
    void Register(GraphicRaycaster* raycaster);
    void Unregister(GraphicRaycaster* raycaster);
    std::vector<GraphicRaycaster*> raycasters() const;
    void raycasters(std::vector<GraphicRaycaster*>& out) const;  // into a reused list

    // Lays out every root canvas for the current screen size. Every frame does this once,
    // before drawing (rect transform setters lay their own subtree out at once), and also
    // before game code runs when UI was made or the screen changed size since.
    void UpdateLayout();
    // Every group of active, enabled graphics in draw order: world-space groups (by camera
    // depth, sort order, then far to near), then overlay groups by sort order. New UI is
    // laid out first.
    //
    // Which graphics each group holds is kept from call to call until a graphic or canvas is
    // enabled or disabled, a rect transform is made or moved in the hierarchy, an object is
    // queued for destruction, or a canvas starts or stops overriding sorting; cameras,
    // distances and sort orders are read every time.
    std::vector<DrawGroup> DrawGroups();
    // The same into `out`, reusing its groups' graphic lists: once warm, nothing allocates,
    // and a slot of `out` that holds the same kept group as last call is not copied again.
    void DrawGroups(std::vector<DrawGroup>& out);
    // Makes the next DrawGroups walk the hierarchy again (for a change it cannot see, such as
    // a plain transform moved within a canvas's tree).
    void ForgetDrawGroups() { collectedValid_ = false; }

    // Things in the world that can hide world-space UI from a camera: given a ray and a
    // layer mask, the distance to the nearest blocker (physics sets this up, or a game).
    using BlockingQuery = std::function<std::optional<float>(const Ray&, uint32_t layerMask)>;
    void SetBlockingQuery(BlockingQuery query) { blocking_ = std::move(query); }
    const BlockingQuery& blockingQuery() const { return blocking_; }

  private:
    World& world_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<GraphicRaycaster>> raycasters_;
    // Enabled graphics by object, so the draw-order walk needs no component search.
    std::unordered_map<const GameObject*, std::vector<Graphic*>> graphics_;
    BlockingQuery blocking_;
    int hookInput_ = 0;
    void UpdateLayoutIfNew();
    // What the last layout saw, so the frame's early layout runs only when needed.
    uint64_t laidOutCreated_ = ~uint64_t(0);
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    int hookRender_ = 0;
    // Scratch lists reused frame to frame.
    std::vector<Canvas*> drawCanvases_;
    std::vector<const GameObject*> canvasObjects_;

    // The groups as last collected from the hierarchy (in collection order, world-space roots
    // included whether or not a camera sees them), and what they were collected from.
    bool CollectedStillHold();
    void CollectGroups();
    void RefreshGroups();  // collects again if what was kept no longer holds
    std::vector<DrawGroup> collected_;
    bool collectedValid_ = false;
    uint64_t registrations_ = 0;  // graphics and canvases enabled or disabled
    uint64_t collectedRegistrations_ = 0;
    uint64_t canvasesRegistrations_ = ~uint64_t(0);  // registrations_ as of drawCanvases_
    uint64_t collectedHierarchy_ = 0;
    std::vector<Canvas*> collectedCanvases_;
    std::vector<uint8_t> collectedOverrides_;  // bytes: read for every canvas each frame
    std::vector<const GameObject*> collectedDestroys_, pendingDestroys_;
    // A seen group's place in the draw order, sorted in place of the groups themselves.
    struct GroupPlace {
        size_t kept;  // index in collected_
        bool overlay;
        Camera* camera;
        int sortingOrder;
        float distance;
    };
    std::vector<GroupPlace> order_;
    // Each kept group's place in last frame's sorted order (SIZE_MAX: not seen), as of
    // collection number sortedCollection_, and how many were not seen.
    uint64_t collections_ = 0, sortedCollection_ = ~uint64_t(0);
    std::vector<size_t> rank_;
    size_t unranked_ = 0;
    std::vector<GroupPlace> unsorted_;  // scratch
    std::vector<std::vector<Graphic*>> spareLists_;
};

}  // namespace kiln::ui
