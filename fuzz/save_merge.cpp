// Fuzzes merging a stored record: any JSON must fill a PlayerInfo (keeping defaults where it
// does not fit) and write back, never crash.
#include <cstddef>
#include <cstdint>

#include "game/data/SaveRecords.h"
#include "kiln/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kiln::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const nlohmann::json stored = nlohmann::json::parse(data, data + size, nullptr, false);
    if (stored.is_discarded()) return 0;
    meltrun::PlayerInfo player;
    player.Fill(stored, "PlayerInfo");
    (void)player.ToJson().dump();
    return 0;
}
