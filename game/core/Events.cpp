/*
 * Gives an event's text name by using its enum value as an index into a fixed table.
 */
#include "game/core/Events.h"

namespace meltrun {

const char* EventName(Events evt) {
    // Position is the only link to the enum: value 0 gives None and 3 gives OnAppPause. An event
    // added in the middle of the enum needs its name at the same place here, or the later names
    // shift by one.
    static const char* const kNames[] = {
        "None",
        "RecordEvent",
        "OnSceneInit",
        "OnAppPause",
        "OnAppAwake",
        "OnAppQuit",
        "OnMeshChange",
        "OnPassingSecond",
        "OnTouchStart",
        "OnTouch",
        "OnTouchEnd",
        "OnTutorial",
        "OnTutorialFinish",
        "OnRefreshTaskUI",
        "OnCoinAnim",
        "OnNewActivateSkin",
        "OnGearActive",
        "OnGearMerge",
        "OnAccelerate",
        "OnRankingListUpdate",
        "OnBackMainPanel",
        "OnMoneyChange",
        "OnCurrencyChange",
        "OnCamDistanceChange",
        "OnLvAdd",
        "OnTimeChange",
        "OnItemCreat",
        "OnOrderItemNumChange",
        "OnOrderTimeChange",
        "OnEnterHome",
        "OnHomeItemLvUp",
        "OnAdvanced",
        "OnHatChange",
        "OnAIMapReset",
        "OnMachineUnlock",
        "OnMapUnlock",
        "OnAICreat",
        "OnHouseOver",
        "OnFinishRewardVideo",
        "OnRewardADStateChange",
        "ChangeLanguage",
    };
    const int i = static_cast<int>(evt);
    // The limit is computed from the table, so it follows when names are added. Values below 0 or
    // past the end give Unknown instead of reading outside the array.
    if (i < 0 || i >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return "Unknown";
    return kNames[i];
}

}  // namespace meltrun
