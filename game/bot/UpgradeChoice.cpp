/*
 * Scores four upgrade items by relative gain per unit of money and returns the tap path of the
 * best one, provided its card sits on the panel asked about. Nothing is kept between calls, so the
 * answer follows the items' current levels and prices.
 */
#include "game/bot/UpgradeChoice.h"

#include <algorithm>

#include "game/data/BaseItemModel.h"
#include "game/data/WorldModel.h"

namespace meltrun {
namespace {

struct Card {
    const BaseItemModel* item;
    const char* panel;
    const char* path;
};

// How much better the item's effect gets with one more level, as a fraction.
float Gain(const BaseItemModel& item) {
    const float now = item.ValueAtLevel(item.LV());
    const float next = item.ValueAtLevel(item.LV() + 1);
    switch (item.ID()) {
        case BaseItemModel::kSpeedId: {
            // Speed shortens the time between hits: 1 - 0.0006 x value, at least 0.1 s.
            const float tNow = std::max(1 - 0.0006f * now, 0.1f);
            // Values of 100 now and 200 next shorten the interval from 0.94 to 0.88 s, a gain of
            // about 0.068. Once both are held at 0.1 s the gain is 0.
            const float tNext = std::max(1 - 0.0006f * next, 0.1f);
            return tNow / tNext - 1;
        }
        case BaseItemModel::kIncomeId:
            return (next + 1) / (now + 1) - 1;  // a cube pays value + 1
        default:
            // A current value of zero or less gives no usable ratio, so it counts as a gain of 1,
            // the same as doubling.
            return now > 0 ? next / now - 1 : 1;
    }
}

}  // namespace

std::string_view ChooseUpgrade(const WorldModel& world, std::string_view panel) {
    const Card cards[] = {{&world.Power, "MainPanel", "MainPanel/Buttom/Power"},
                          {&world.Speed, "MainPanel", "MainPanel/Buttom/Speed"},
                          {&world.Length, "FinishPanel", "FinishPanel/Root/Length"},
                          {&world.Income, "FinishPanel", "FinishPanel/Root/Income"}};
    const Card* best = nullptr;
    float bestScore = 0;
    for (const Card& card : cards) {
        const BaseItemModel& item = *card.item;
        if (item.IsMax() || !item.CanUp() || item.Consume() <= 0) continue;
        const float score = Gain(item) / item.Consume();
        // Starting from 0 with a strict comparison rules out cards that gain nothing, and on a tie
        // the earlier card stays.
        if (score > bestScore) {
            bestScore = score;
            best = &card;
        }
    }
    if (!best || panel != best->panel) return "";
    return best->path;
}

}  // namespace meltrun
