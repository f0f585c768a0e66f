/*
 * Fills configuration records from text-table rows by taking one cell per field, in column order.
 * The row keeps the reading position between pulls, so a converter expects a row that nothing has
 * read from yet.
 */
#include "game/data/GameConfigurationsHelper.h"

namespace meltrun {

config::AIData GameConfigurationsHelper::GetAIData(DataRow& row) {
    config::AIData r;
    // Each pull is its own statement because its place in the sequence picks the column; swapping
    // two lines or leaving one out puts values in the wrong fields.
    r.set_index(row.Pull(0));
    r.set_lv(row.Pull(0));
    r.set_name(row.Pull());
    r.set_hp(row.Pull(0.0f));
    r.set_meatnum(row.Pull(0));
    r.set_powernum(row.Pull(0));
    r.set_movespeed(row.Pull(0.0f));
    r.set_slowspeed(row.Pull(0.0f));
    r.set_attacktype(row.Pull(0));
    r.set_attackpower(row.Pull(0.0f));
    r.set_attackspeed(row.Pull(0.0f));
    r.set_attackrange(row.Pull(0.0f));
    return r;
}

config::HouseData GameConfigurationsHelper::GetHouseData(DataRow& row) {
    config::HouseData r;
    r.set_lv(row.Pull(0));
    r.set_npccreattime(row.Pull(0.0f));
    r.set_peoplenum(row.Pull(0));
    r.set_groupnum(row.Pull(0));
    return r;
}

namespace {
// The four upgrade-item tables share the Lv, Value, Consume layout.
template <class Record>
Record ItemRow(DataRow& row) {
    // Works for a record type with lv, value and consume setters; LevelData has no consume column,
    // so GetLevelData reads its two cells itself.
    Record r;
    r.set_lv(row.Pull(0));
    r.set_value(row.Pull(0.0f));
    r.set_consume(row.Pull(0.0f));
    return r;
}
}  // namespace

config::IncomeData GameConfigurationsHelper::GetIncomeData(DataRow& row) {
    return ItemRow<config::IncomeData>(row);
}

config::LengthData GameConfigurationsHelper::GetLengthData(DataRow& row) {
    return ItemRow<config::LengthData>(row);
}

config::LevelData GameConfigurationsHelper::GetLevelData(DataRow& row) {
    config::LevelData r;
    r.set_lv(row.Pull(0));
    r.set_value(row.Pull(0.0f));
    return r;
}

config::PowerData GameConfigurationsHelper::GetPowerData(DataRow& row) {
    return ItemRow<config::PowerData>(row);
}

config::SpeedData GameConfigurationsHelper::GetSpeedData(DataRow& row) {
    return ItemRow<config::SpeedData>(row);
}

}  // namespace meltrun
