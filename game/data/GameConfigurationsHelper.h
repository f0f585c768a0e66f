#pragma once
// Converters from a text-table row to a configuration record. Each pulls the record's
// fields in declaration order, so the columns of a table text are, left to right:
//   AIData                         Index Lv Name HP MeatNum PowerNum MoveSpeed SlowSpeed
//                                  AttackType AttackPower AttackSpeed AttackRange
//   HouseData                      Lv NpcCreatTime PeopleNum GroupNum
//   Income/Length/Power/SpeedData  Lv Value Consume
//   LevelData                      Lv Value
// Cells after the last column are ignored. A bad cell throws (see DataRow).
#include "game/data/DataRow.h"
#include "game/data/GameConfigurations.pb.h"

namespace meltrun {

class GameConfigurationsHelper {
  public:
    static config::AIData GetAIData(DataRow& row);
    static config::HouseData GetHouseData(DataRow& row);
    static config::IncomeData GetIncomeData(DataRow& row);
    static config::LengthData GetLengthData(DataRow& row);
    static config::LevelData GetLevelData(DataRow& row);
    static config::PowerData GetPowerData(DataRow& row);
    static config::SpeedData GetSpeedData(DataRow& row);
};

// A new record with every field copied (records are plain values; the copy shares nothing).
template <class Record>
requires std::is_base_of_v<google::protobuf::Message, Record> Record Clone(const Record& record) {
    Record copy;
    copy.CopyFrom(record);
    return copy;
}

}  // namespace meltrun
