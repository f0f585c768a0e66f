#pragma once
// A loaded game for the model tests: item tables with a known layout and a default
// PlayerInfo with its PlayerModel, installed in DataContral.
#include <memory>

#include "game/core/EvtDispatcher.h"
#include "game/data/DataContral.h"

namespace meltrun::test {

// Row k of every item table: Value 100 + k, Consume 10 × (k + 1).
inline float RowValue(int lv) {
    return 100.0f + lv;
}
inline float RowConsume(int lv) {
    return 10.0f * (lv + 1);
}

inline std::unique_ptr<config::GameConfigurations> ItemTables(int rows) {
    auto data = std::make_unique<config::GameConfigurations>();
    for (int lv = 0; lv < rows; ++lv) {
        auto fill = [lv](auto* row) {
            row->set_lv(lv);
            row->set_value(RowValue(lv));
            row->set_consume(RowConsume(lv));
        };
        fill(data->add_m_powerdata());
        fill(data->add_m_speeddata());
        fill(data->add_m_lengthdata());
        fill(data->add_m_incomedata());
    }
    return data;
}

// Installs the tables and a default player; everything is forgotten again on destruction.
class LoadedGame {
  public:
    explicit LoadedGame(int itemRows = 21) {
        DataContral::Reset();
        EvtDispatcher::RemoveAllListener();
        DataContral::SetExcleData(ItemTables(itemRows));
        DataContral::playerData = std::make_unique<PlayerInfo>();
        DataContral::playerData->InitDefault();
        DataContral::Player = std::make_unique<PlayerModel>(DataContral::playerData.get());
    }
    ~LoadedGame() {
        DataContral::Reset();
        EvtDispatcher::RemoveAllListener();
    }
    LoadedGame(const LoadedGame&) = delete;
    LoadedGame& operator=(const LoadedGame&) = delete;

    WorldModel& world() { return *DataContral::CurrentWorld(); }
    WorldInfo& info() { return *DataContral::CurrentWorldData(); }
};

// Counts the triggers of one event and keeps the last argument list.
class EventCounter {
  public:
    explicit EventCounter(Events evt) {
        EvtDispatcher::AddListener(evt, EvtListener::Keyed(this, 0, [this](const EvtParams& p) {
                                       ++count;
                                       last = p;
                                   }));
    }
    int count = 0;
    EvtParams last;
};

}  // namespace meltrun::test
