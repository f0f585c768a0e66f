#pragma once
// The holder of a cut block's cubes. CubeList is what is still standing; its share of
// FullNum drives the main panel's cut-progress bar. Creat and OffsetPos are authoring
// commands (tools/blocktool runs them on a block prefab); the game never calls them.
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

class BaseCube;

class Group : public kiln::Component {
  public:
    // The layer the cubes lie on: the cutting tool's contact test looks only there.
    static constexpr int kCubeLayer = 8;

    std::vector<kiln::Handle<BaseCube>> CubeList;
    int FullNum = 0;

    void RemoveCube(BaseCube* cube);
    // Cubes standing over cubes at the start: 1 before the cut, 0 when all are gone.
    float CubeProgress() const;

    // Makes every child a cube: a BaseCube, a trigger box collider, the "Cube" layer.
    void Creat();
    // Moves each cube up or down by a random amount within ±offset.
    void OffsetPos(float offset);

    static void DeclareFields(kiln::FieldTable<Group>& f);

  protected:
    void Awake() override;
};

}  // namespace meltrun
