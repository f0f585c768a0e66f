/*
 * Gives each game-wide event a fixed number and declares the lookup that turns an id into text.
 * EvtDispatcher keys its listener map by these values and prints the name when a listener throws.
 */
#pragma once
// Ids of the game-wide events sent through EvtDispatcher.
#include <cstdint>

namespace meltrun {

// The numbers run from 0 to 40 without gaps. Keep them distinct: two names with the same number
// would share one listener list, and triggering either would call both sets.
enum class Events : int32_t {
    None = 0,
    RecordEvent = 1,
    OnSceneInit = 2,
    OnAppPause = 3,
    OnAppAwake = 4,
    OnAppQuit = 5,
    OnMeshChange = 6,
    OnPassingSecond = 7,
    OnTouchStart = 8,
    OnTouch = 9,
    OnTouchEnd = 10,
    OnTutorial = 11,
    OnTutorialFinish = 12,
    OnRefreshTaskUI = 13,
    OnCoinAnim = 14,
    OnNewActivateSkin = 15,
    OnGearActive = 16,
    OnGearMerge = 17,
    OnAccelerate = 18,
    OnRankingListUpdate = 19,
    OnBackMainPanel = 20,
    OnMoneyChange = 21,
    OnCurrencyChange = 22,
    OnCamDistanceChange = 23,
    OnLvAdd = 24,
    OnTimeChange = 25,
    OnItemCreat = 26,
    OnOrderItemNumChange = 27,
    OnOrderTimeChange = 28,
    OnEnterHome = 29,
    OnHomeItemLvUp = 30,
    OnAdvanced = 31,
    OnHatChange = 32,
    OnAIMapReset = 33,
    OnMachineUnlock = 34,
    OnMapUnlock = 35,
    OnAICreat = 36,
    OnHouseOver = 37,
    OnFinishRewardVideo = 38,
    OnRewardADStateChange = 39,
    ChangeLanguage = 40,
};

// The enumeration name ("OnTimeChange"), or the number for values outside the list.
const char* EventName(Events evt);

}  // namespace meltrun
