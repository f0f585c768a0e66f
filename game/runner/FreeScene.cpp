/*
 * Runs one free-mode area: Start enters the map, builds its houses and then listens for characters
 * being sent out, while Collect turns each touch into saved progress. RefreshProgress is the one
 * place that pushes the count to the panel, the walker and the sign. Houses and people_ hold
 * handles that can go empty, so loops test them before use. The active state of the sign doubles
 * as the flag by which Update knows the area is done.
 */
#include "game/runner/FreeScene.h"

#include <algorithm>
#include <limits>

#include "game/data/DataContral.h"
#include "game/data/FreeMaps.h"
#include "game/runner/AdjustModel.h"
#include "game/runner/FollowTip.h"
#include "game/runner/FreeAI.h"
#include "game/runner/FreeCameraControl.h"
#include "game/runner/FreeHouse.h"
#include "game/runner/FreePlayer.h"
#include "game/runner/LookAtArrow.h"
#include "game/runner/MapGenerator.h"
#include "game/runner/WorldCanvas.h"
#include "game/ui/FreePanel.h"
#include "game/ui/UIRoot.h"
#include "kiln/assets/Instantiate.h"
#include "kiln/core/Log.h"
#include "kiln/core/World.h"

namespace meltrun {

using kiln::Log;

namespace {

// An index outside the configured list gives 0, which Finished treats as a target that cannot be
// met.
int TargetOf(int mapIndex) {
    const std::vector<int>& targets = DataContral::Config.LevelTargetNum;
    return mapIndex >= 0 && static_cast<size_t>(mapIndex) < targets.size() ? targets[mapIndex] : 0;
}

FreeModel* CurrentFree() {
    WorldModel* world = DataContral::CurrentWorld();
    return world ? &world->FreeModel : nullptr;
}

}  // namespace

void FreeScene::Awake() {
    s_Inst = this;
    Player = gameObject()->GetComponentInChildren<FreePlayer>(true);
    Sign = transform()->Find("NextLevel");
    kiln::Transform* ground = transform()->Find("Ground");
    Ground = ground ? ground->gameObject()->GetComponent<MapGenerator>() : nullptr;
    // Hidden until RefreshProgress finds the area finished; Update relies on this to choose
    // between the sign and the characters.
    if (Sign) Sign->gameObject()->SetActive(false);
}

void FreeScene::Start() {
    if (!EnterFreeMap(MapIndex)) {
        Log::Error("FreeScene: area ", MapIndex + 1, " has no data to show; only Back works");
    } else {
        BuildHouses();
    }
    // Registered even when the map could not be entered; with no houses built, OnAICreat then
    // finds nothing to match.
    EvtDispatcher::AddListener(Events::OnAICreat, EvtListener::Of(this, &FreeScene::OnAICreat));
    EvtDispatcher::AddListener(Events::OnHouseOver, EvtListener::Of(this, &FreeScene::OnHouseOver));
    listening_ = true;

    if (FreeCameraControl* cam = FreeCameraControl::Inst()) {
        cam->Init();
        if (Player && Player->GroundTarget) cam->Target = Player->GroundTarget;
    }
    if (UIRoot* root = UIRoot::Inst()) root->Add<FreePanel>();
    // Comes after the camera's Init and the adding of the panel, because it looks the panel up and
    // may start a camera flight at once when the area is already finished.
    RefreshProgress();
}

void FreeScene::OnDestroy() {
    if (listening_) {
        EvtDispatcher::RemoveListener(Events::OnAICreat,
                                      EvtListener::Of(this, &FreeScene::OnAICreat));
        EvtDispatcher::RemoveListener(Events::OnHouseOver,
                                      EvtListener::Of(this, &FreeScene::OnHouseOver));
    }
    listening_ = false;
    // Goes through the models and not Houses, so a house left out for want of a position is
    // included.
    if (FreeModel* free = CurrentFree())
        for (auto& house : free->AIMapModels)
            house->LevelMap();
    // Cleared only if it still points here: another scene's Awake may have taken the slot already.
    if (s_Inst.get() == this) s_Inst.reset();
}

void FreeScene::BuildHouses() {
    FreeModel* free = CurrentFree();
    if (!free) return;
    for (size_t k = 0; k < free->AIMapModels.size(); ++k) {
        // Skipping a house does not renumber the rest. Index keeps the model's number, so a place
        // in Houses need not equal Index.
        if (k >= HousePositions.size()) {
            Log::Error("FreeScene: area ", MapIndex + 1, " has no place for house ", k + 1,
                       "; it is left out");
            continue;
        }
        kiln::GameObject* go = kiln::Instantiate("Free/House", transform());
        FreeHouse* house = go ? go->GetComponent<FreeHouse>() : nullptr;
        if (!house) continue;
        house->Index = static_cast<int>(k);
        // The position is set before LookAt, which needs it. The point looked at has the house's
        // own height, so the house turns without tilting.
        go->transform()->SetPosition(HousePositions[k]);
        // Houses face the middle of the area.
        go->transform()->LookAt(kiln::Vector3(0, HousePositions[k].y, 0));
        Houses.emplace_back(house);
        // The characters already out come back in the yard.
        // (No more than a group's worth, whatever a damaged save says.)
        const AIMapModel& model = *free->AIMapModels[k];
        // With a groupnum of 5, a saved 9 gives 5 and a saved -2 gives 0. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp does not allow.
        const int out = std::clamp(model.GroupAINum(), 0, std::max(model.Data.groupnum(), 0));
        for (int n = 0; n < out; ++n)
            Keep(house->SpawnAI(false));
        house->Refresh();
    }
}

void FreeScene::OnAICreat(const EvtParams& params) {
    // The type is checked first because any_cast to the wrong type throws.
    if (params.empty() || params[0].type() != typeid(int)) return;
    const int index = std::any_cast<int>(params[0]);
    for (auto& house : Houses) {
        // Matched by Index and not by place in the list, since houses may have been left out.
        if (house && house->Index == index) {
            Keep(house->SpawnAI(true));
            house->Refresh();
        }
    }
}

void FreeScene::OnHouseOver(const EvtParams& params) {
    if (params.empty() || params[0].type() != typeid(int)) return;
    Log::Info("free mode: house ", std::any_cast<int>(params[0]) + 1, " of area ", MapIndex + 1,
              " is empty");
}

void FreeScene::Collect(FreeAI* ai) {
    FreeModel* free = CurrentFree();
    // A walker may touch the same character more than once; the IsCollected test keeps it from
    // being counted again.
    if (!ai || ai->IsCollected() || !free) return;
    // Position and house are read before Collect() runs on the character, so the tip appears where
    // it was touched.
    const kiln::Vector3 at = ai->transform()->position();
    FreeHouse* house = ai->House.get();
    ai->Collect();
    free->AddAI(ai->Data);
    const int eaten = free->EatAICount();
    // Stops at the largest int, where adding one would overflow.
    if (eaten < std::numeric_limits<int>::max()) free->SetEatAICount(eaten + 1);
    if (AIMapModel* model = house ? house->Model() : nullptr) model->DestroyAI();
    if (house) house->Refresh();
    if (WorldCanvas* canvas = WorldCanvas::Inst())
        canvas->ShowTip(at, static_cast<float>(ai->Data.meatnum()));
    RefreshProgress();
    // Saved last, so the new character, the raised count and the house's change are all in the
    // data.
    DataContral::SaveData();
}

bool FreeScene::Finished() const {
    const FreeModel* free = CurrentFree();
    // The free model must still be on this scene's map, otherwise HasFinishLevel would be
    // answering for another one. A target of 0 never counts as finished.
    return free && free->CurrentIndex() == MapIndex && TargetOf(MapIndex) > 0 &&
           free->HasFinishLevel();
}

void FreeScene::RefreshProgress() {
    const FreeModel* free = CurrentFree();
    const int eaten = free ? free->EatAICount() : 0;
    const int target = TargetOf(MapIndex);
    if (UIRoot* root = UIRoot::Inst())
        if (FreePanel* panel = root->Get<FreePanel>()) panel->Refresh(MapIndex, eaten, target);
    if (Player) {
        if (Player->Label)
            Player->Label->UpdateValue(static_cast<float>(eaten), static_cast<float>(target));
        if (Player->Model) Player->Model->RefreshModel(eaten);
    }
    // Testing activeSelf makes the log line and the camera flight happen once, not on every later
    // refresh.
    if (Sign && Finished() && !Sign->gameObject()->activeSelf()) {
        Log::Info("free mode: area ", MapIndex + 1, " done; the way to the next area is open");
        Sign->gameObject()->SetActive(true);
        // Show the player where the way on appeared; following resumes when the flight ends.
        if (FreeCameraControl* cam = FreeCameraControl::Inst(); cam && cam->m_Transform)
            cam->MoveTo(Sign->position(), 0.8f);
    }
}

void FreeScene::Keep(FreeAI* ai) {
    // Accepts null so that callers can pass the result of SpawnAI straight in.
    if (ai) people_.emplace_back(ai);
}

std::vector<FreeAI*> FreeScene::LiveAIs() const {
    std::vector<FreeAI*> out;
    // Filters for itself, because Update prunes people_ only while it is looking for characters,
    // not once the sign is up.
    for (const auto& ai : people_)
        if (ai && !ai->IsCollected() && ai->gameObject()->activeInHierarchy())
            out.push_back(ai.get());
    return out;
}

bool FreeScene::InsideHouse(const kiln::Vector3& p) const {
    for (const auto& house : Houses) {
        if (!house) continue;
        const kiln::Vector3 c = house->transform()->position();
        const float dx = p.x - c.x, dz = p.z - c.z;
        // Measured on the ground plane, ignoring height, against 2.3 squared, which is 5.29. An
        // offset of (2, 1) gives 5 and is inside; (2, 1.2) gives 5.44 and is outside.
        if (dx * dx + dz * dz < kHouseRadius * kHouseRadius) return true;
    }
    return false;
}

float FreeScene::GroundHeight(const kiln::Vector3& p) const {
    // Without a generated ground the area counts as flat at height 0.
    return Ground ? Ground->HeightAt(p) : 0;
}

void FreeScene::Update() {
    // The walker's ground arrow shows the way: to the sign once the area is done, otherwise
    // to the nearest character, while that is off screen.
    if (!Player || !Player->Arrow) return;
    kiln::Transform* target = nullptr;
    if (Sign && Sign->gameObject()->activeInHierarchy()) {
        target = Sign.get();
    } else {
        float best = std::numeric_limits<float>::max();
        const kiln::Vector3 me = Player->transform()->position();
        // People collected or gone drop out of the list as it is walked.
        std::erase_if(people_,
                      [](const kiln::Handle<FreeAI>& ai) { return !ai || ai->IsCollected(); });
        // Handles need no null test here, since the pruning just above removed the empty ones.
        // Starting best at the largest float lets the first active character win.
        for (const auto& ai : people_) {
            if (!ai->gameObject()->activeInHierarchy()) continue;
            const float d = glm::distance(ai->transform()->position(), me);
            if (d < best) {
                best = d;
                target = ai->transform();
            }
        }
    }
    // Only the way to what is off screen needs showing.
    FreeCameraControl* cam = FreeCameraControl::Inst();
    if (target && cam &&
        cam->Check_WoldPointIsVisableInMainCamera_ByBonds(target->position(), {2, 2, 2}))
        target = nullptr;
    Player->Arrow->SetTarget(target);
    // The pointer is switched off here as well, so it does not stay on screen when there is
    // nothing to point at.
    if (!target && Player->Arrow->Pointer) Player->Arrow->Pointer->gameObject()->SetActive(false);
}

}  // namespace meltrun
