#include "game/data/FreeItemModel.h"

#include "game/data/DataContral.h"

namespace meltrun {

std::string FreeItemModel::ValueStr() const {
    return ValueStrOf(1);
}

bool FreeItemModel::CanUp() const {
    const WorldModel* world = DataContral::CurrentWorld();
    return world && world->Currency() >= 1;
}

void FreeItemModel::AddLV() {
    const int before = LV();
    BaseItemModel::AddLV();
    if (LV() == before) return;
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
