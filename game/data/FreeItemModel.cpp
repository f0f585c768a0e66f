/*
 * Gives the free mode's items their fixed price of one unit and sends a pair of analytics events
 * when a level is really gained.
 */
#include "game/data/FreeItemModel.h"

#include <any>
#include <map>

#include "game/core/SDKManager.h"
#include "game/data/DataContral.h"

namespace meltrun {

std::string FreeItemModel::ValueStr() const {
    return ValueStrOf(1);
}

bool FreeItemModel::CanUp() const {
    const WorldModel* world = DataContral::CurrentWorld();
    // The 1 is the price Consume returns; the two have to change together.
    return world && world->Currency() >= 1;
}

void FreeItemModel::AddLV() {
    const int before = LV();
    BaseItemModel::AddLV();
    // When the base call leaves the level as it was, nothing is reported.
    if (LV() == before) return;
    SDKManager* sdk = SDKManager::Inst();
    if (!sdk) return;
    const std::string kind = ItemKind();
    const std::string level = std::to_string(LV());
    sdk->SendEvent("Free", "Upgrade", kind, level);
    sdk->SendEvent("upgrade", std::map<std::string, std::any>{{"type", kind}, {"level", LV()}});
}

std::string FreeItemModel::ItemKind() const {
    switch (m_ID) {
        case kAttackId:
            return "attack";
        case kCapacityId:
            return "capacity";
        default:
            return "";
    }
}

}  // namespace meltrun
