#pragma once
// The block of small cubes at the end of a track. The runner is carried to StartPoint and
// cuts through with the tool of the block's Rank; molten metal delivered to LiquidEnter
// adds Power, and Power beyond NeedPower[Rank] raises the rank by one. After the first cut
// the block moves on to NextPoint. A world-space display above it shows the rank and the
// progress to the next one.
#include <vector>

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/World.h"

namespace kiln::ui {
class Image;
class Text;
}  // namespace kiln::ui

namespace meltrun {

class Group;

class CutBlock : public kiln::Component {
  public:
    static constexpr int kTopRank = 4;
    static constexpr float kMoveDelay = 2;

    std::vector<float> NeedPower = {100, 200, 300, 450, 9999};
    float Power = 0;
    kiln::Transform* StartPoint = nullptr;
    int Rank = 0;
    kiln::Transform* LiquidEnter = nullptr;
    kiln::Transform* CutTools = nullptr;
    kiln::Transform* NextPoint = nullptr;
    kiln::ui::Image* Progress = nullptr;
    kiln::ui::Text* Scale = nullptr;
    kiln::ui::Text* CurrentLV = nullptr;
    kiln::ui::Text* NextLV = nullptr;
    bool IsNext = false;
    Group* CubeGroup = nullptr;

    int ToolIndex() const { return Rank; }
    // Share of the block's cubes still standing: 1 before the cut, 0 when all are gone.
    float CubeProgress() const;
    // Molten metal arriving: adds to Power and gains at most one rank.
    void AddPower(float value);
    void RefreshProgress();
    // After the first cut: 2 s later the block takes NextPoint's position (once).
    void MoveToNext();
    void Init();

    static void DeclareFields(kiln::FieldTable<CutBlock>& f);

  protected:
    void Awake() override;
    void Start() override;

  private:
    void RefreshModel();
    // NeedPower[i], or 0 past the end of a short table (reported once at creation).
    float Need(int i) const;
    kiln::Handle<Group> group_;
};

}  // namespace meltrun
