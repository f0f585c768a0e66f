#pragma once
// The block of small cubes at the end of a track. The runner is carried to StartPoint and
// cuts through with the tool of the block's Rank; molten metal delivered to LiquidEnter
// adds Power, and Power beyond NeedPower[Rank] raises the rank. After the first cut the
// block moves on to NextPoint.
//
// This holds the block's state and what the runner and the molten flows call; the cubes
// themselves and the block's world-space display come with the cutting gameplay.
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace meltrun {

class CutBlock : public kiln::Component {
  public:
    std::vector<float> NeedPower = {100, 200, 300, 450, 9999};
    float Power = 0;
    kiln::Transform* StartPoint = nullptr;
    int Rank = 0;
    kiln::Transform* LiquidEnter = nullptr;
    kiln::Transform* CutTools = nullptr;
    kiln::Transform* NextPoint = nullptr;
    bool IsNext = false;

    int ToolIndex() const { return Rank; }
    // Share of the block's cubes still standing: 1 before the cut, 0 when all are gone.
    // (Until the block carries its cubes, nothing is ever cut.)
    float CubeProgress() const { return 1.0f; }
    void AddPower(float value);
    // After the first cut: schedules the move to NextPoint (once).
    void MoveToNext();

    static void DeclareFields(kiln::FieldTable<CutBlock>& f);

  protected:
    void Awake() override;

  private:
    void ShowTool();
};

}  // namespace meltrun
