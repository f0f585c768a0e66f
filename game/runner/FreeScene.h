#pragma once
// The controller of a free-mode scene ("Play1" ... "Play7"): it enters its map in the free
// model, builds one house per HouseData row of the map ("Free/House" at HousePositions),
// sends the characters that are out into the yards, spawns a new one whenever a house sends
// one out (OnAICreat), and counts what the walker collects. Once the map's target is met the
// "NextLevel" sign appears, leading to the next map; the free panel's Back button returns
// to the runner levels at any time.
#include <vector>

#include "game/core/EvtDispatcher.h"
#include "kiln/assets/ComponentRegistry.h"
#include "kiln/core/Component.h"
#include "kiln/core/Handle.h"
#include "kiln/core/Math.h"

namespace meltrun {

class FreeAI;
class FreeHouse;
class FreePlayer;
class MapGenerator;

class FreeScene : public kiln::Component {
  public:
    static FreeScene* Inst() { return s_Inst.get(); }

    // The map this scene shows, from 0 (Play1 shows map 0).
    int MapIndex = 0;
    // Where house k stands (level data; a house without a position is left out).
    std::vector<kiln::Vector3> HousePositions;

    kiln::Handle<FreePlayer> Player;     // the first walker under the scene
    kiln::Handle<kiln::Transform> Sign;  // "NextLevel"
    kiln::Handle<MapGenerator> Ground;   // "Ground", if it is generated
    std::vector<kiln::Handle<FreeHouse>> Houses;

    // Counts a touched character: it joins the player's characters, its house has one fewer
    // out, its meat shows on the ground, and the progress is saved.
    void Collect(FreeAI* ai);
    // The characters still out and about.
    std::vector<FreeAI*> LiveAIs() const;
    float GroundHeight(const kiln::Vector3& p) const;
    // Whether a point on the ground is inside a house (the walker goes round them).
    bool InsideHouse(const kiln::Vector3& p) const;
    static constexpr float kHouseRadius = 2.3f;
    // Whether the map's target is met.
    bool Finished() const;

    static void DeclareFields(kiln::FieldTable<FreeScene>& f) {
        f.Add("MapIndex", &FreeScene::MapIndex).Add("HousePositions", &FreeScene::HousePositions);
    }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void BuildHouses();
    void OnAICreat(const EvtParams& params);
    void OnHouseOver(const EvtParams& params);
    void RefreshProgress();
    void Keep(FreeAI* ai);

    bool listening_ = false;
    // Everyone sent out in this scene (handles: collected people are destroyed).
    std::vector<kiln::Handle<FreeAI>> people_;
    static inline kiln::Handle<FreeScene> s_Inst;
};

}  // namespace meltrun
