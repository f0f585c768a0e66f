#pragma once
// Which upgrade the bot buys: the affordable item whose next level improves its own effect
// the most for each unit of money (a flame that hits 12 % harder for 150 beats reach that
// grows 15 % for 300). Between levels the cards sit on two panels (Power and Speed on the
// main panel, Length and Income on the finish panel); the bot buys on a panel only what it
// judges best of all four, so the money is not spent early on a poorer card.
#include <string>
#include <string_view>

namespace meltrun {

class WorldModel;

// The card to tap on `panel` ("MainPanel" or "FinishPanel"), e.g. "FinishPanel/Root/Income",
// or "" when nothing there is the best affordable buy.
std::string_view ChooseUpgrade(const WorldModel& world, std::string_view panel);

}  // namespace meltrun
