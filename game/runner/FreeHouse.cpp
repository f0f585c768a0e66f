/*
 * Ties one house of the scene to its data model and brings out its characters. Awake finds the
 * door, yard and label. Model looks up the house's data by Index, and both Refresh and SpawnAI
 * give up when it returns null. SpawnAI builds a character from a template, fills in the data for
 * its level and places it; the character then strolls in the yard it reaches through House.
 */
#include "game/runner/FreeHouse.h"

#include "game/data/DataContral.h"
#include "game/runner/FollowTip.h"
#include "game/runner/FreeAI.h"
#include "game/runner/RandomArea.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace meltrun {

void FreeHouse::Awake() {
    Door = transform()->Find("Door");
    kiln::Transform* yard = transform()->Find("Yard");
    Yard = yard ? yard->gameObject()->GetComponent<RandomArea>() : nullptr;
    kiln::Transform* label = transform()->Find("Label");
    Label = label ? label->gameObject()->GetComponent<FollowTip>() : nullptr;
    if (!Door || !Yard)
        kiln::Log::Error("FreeHouse \"", transform()->Path(),
                         "\" needs a \"Door\" and a \"Yard\" with a RandomArea");
}

AIMapModel* FreeHouse::Model() const {
    WorldModel* world = DataContral::CurrentWorld();
    if (!world) return nullptr;
    auto& houses = world->FreeModel.AIMapModels;
    // An Index outside the list gives null, so past its model check SpawnAI can rely on a
    // non-negative Index for the modulo.
    return Index >= 0 && static_cast<size_t>(Index) < houses.size() ? houses[Index].get() : nullptr;
}

void FreeHouse::Refresh() {
    const AIMapModel* model = Model();
    if (!Label || !model) return;
    Label->UpdateValue(
        static_cast<float>(model->HouseAINum()) + static_cast<float>(model->GroupAINum()),
        static_cast<float>(model->Data.peoplenum()));
}

FreeAI* FreeHouse::SpawnAI(bool atDoor) {
    const AIMapModel* model = Model();
    const std::vector<std::string>& kinds = DataContral::Config.AIList;
    if (!model || kinds.empty()) {
        kiln::Log::Error("FreeHouse ", Index, ": no house model or no AIList templates; ",
                         "no character comes out");
        return nullptr;
    }
    // Houses take the templates in turn: Index 7 with 3 templates uses entry 1.
    const std::string& path = kinds[static_cast<size_t>(Index) % kinds.size()];
    kiln::GameObject* go = kiln::Instantiate(path, transform()->parent());
    FreeAI* ai = go ? go->GetComponent<FreeAI>() : nullptr;
    if (!ai) {
        kiln::Log::Error("FreeHouse ", Index, ": \"", path, "\" is not a character template");
        if (go) kiln::Destroy(go);
        return nullptr;
    }
    // PickGoal finds the yard through House; without it the character would stand still.
    ai->House = this;
    const int lv = model->Data.lv();
    bool found = false;
    if (const config::GameConfigurations* data = DataContral::ExcleData()) {
        for (const config::AIData& row : data->m_aidata()) {
            if (row.lv() == lv) {
                ai->Data = row;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        kiln::Log::Error("FreeHouse ", Index, ": no AIData row has Lv ", lv,
                         "; its characters count no meat");
        ai->Data.set_lv(lv);
    }
    // Data with no speed above 0 leaves the template's own MoveSpeed in place.
    if (ai->Data.movespeed() > 0) ai->MoveSpeed = ai->Data.movespeed();
    // A door's DebugShowPoint spreads the people coming out over its doorstep.
    const auto* doorstep = Door ? Door->gameObject()->GetComponent<DebugShowPoint>() : nullptr;
    // With atDoor the doorstep is tried first, then the door. Otherwise, or when there is no door,
    // the yard gives the spot, and the house's own position is the last resort. The height becomes
    // 0 in each case.
    kiln::Vector3 at = transform()->position();
    if (atDoor && doorstep)
        at = doorstep->GetRandomPos();
    else if (atDoor && Door)
        at = Door->position();
    else if (Yard)
        at = Yard->GetPosition();
    go->transform()->SetPosition({at.x, 0, at.z});
    return ai;
}

}  // namespace meltrun
