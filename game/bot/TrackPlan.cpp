#include "game/bot/TrackPlan.h"

#include <algorithm>
#include <cmath>

#include "game/runner/CutBlock.h"
#include "game/runner/Flamethrower.h"
#include "game/runner/Gates.h"
#include "game/runner/Item.h"
#include "game/runner/RunPlayer.h"
#include "game/runner/SafeCube.h"
#include "game/runner/TriggerItem.h"
#include "game/runner/Walls.h"
#include "kiln/core/GameObject.h"
#include "kiln/physics/Collider.h"
#include "kiln/physics/Colliders.h"

namespace meltrun {
namespace {

constexpr float kBodyRadius = 0.35f;   // the runner's capsule
constexpr float kTouchMargin = 0.1f;   // how far inside an object the body should reach
constexpr float kAvoidMargin = 0.25f;  // how far the body keeps clear of harm
constexpr float kRowDepth = 2.0f;      // objects this close in z are decided on together
constexpr float kLookAhead = 30.0f;    // objects further away are not planned for yet
constexpr float kStep = 0.05f;         // candidate spacing across the lane

bool Live(const TrackPlan::Feature& f) {
    kiln::Collider* c = f.collider.get();
    return c && c->enabled() && c->gameObject()->activeInHierarchy();
}

}  // namespace

void TrackPlan::Clear() {
    features_.clear();
    row_.clear();
    outlooks_.clear();
    block_.reset();
    hasBlockSpan_ = false;
}

void TrackPlan::Build(kiln::Transform* map, CutBlock* block) {
    Clear();
    block_ = block;
    if (!map) return;
    auto add = [this](Feature f, kiln::Collider* collider) {
        if (!collider) return;
        const kiln::Bounds b = collider->bounds();
        f.collider = collider;
        f.zMin = b.min().z;
        f.zMax = b.max().z;
        f.halfWidth = b.extents.x;
        f.xOffset = b.center.x - collider->transform()->position().x;
        f.lastX = collider->transform()->position().x;
        features_.push_back(f);
    };
    for (TriggerItem* item : map->gameObject()->GetComponentsInChildren<TriggerItem>()) {
        Feature f;
        f.item = item;
        if (auto* gate = dynamic_cast<Door*>(item)) {
            f.kind = Kind::Gate;
            f.gate = gate;
            // A sliding gate goes from x = 1.5 to -1.5 and back; a sliding pickup from 2.
            f.moving = gate->IsMove;
            f.amplitude = 1.5f;
            f.moveTime = gate->MoveTime;
        } else if (dynamic_cast<DoubleHand*>(item)) {
            f.kind = Kind::SecondHand;
        } else if (dynamic_cast<SafeCube*>(item)) {
            f.kind = Kind::Safe;
        } else if (auto* moving = dynamic_cast<Item*>(item); moving && moving->IsMove) {
            f.moving = true;
            f.amplitude = 2.0f;
            f.moveTime = moving->MoveTime;
        }
        add(f, item->m_Collider);
    }
    for (ReboundDoor* door : map->gameObject()->GetComponentsInChildren<ReboundDoor>()) {
        Feature f;
        f.kind = Kind::Rebound;
        add(f, door->Collider);
    }
    std::sort(features_.begin(), features_.end(),
              [](const Feature& a, const Feature& b) { return a.zMin < b.zMin; });
    row_.reserve(features_.size());
    outlooks_.reserve(features_.size());

    if (block) {
        // The block's cubes lie on the cube layer: their extent across the lane.
        bool any = false;
        block->gameObject()->VisitHierarchy(false, [&](const kiln::GameObject* g) {
            if (g->layer() != 8) return true;
            if (auto* c = g->GetComponent<kiln::Collider>()) {
                const kiln::Bounds b = c->bounds();
                blockXMin_ = any ? std::min(blockXMin_, b.min().x) : b.min().x;
                blockXMax_ = any ? std::max(blockXMax_, b.max().x) : b.max().x;
                any = true;
            }
            return true;
        });
        hasBlockSpan_ = any;
    }
}

bool TrackPlan::BlockSpan(float& xMin, float& xMax) const {
    if (!hasBlockSpan_) return false;
    xMin = blockXMin_;
    xMax = blockXMax_;
    return true;
}

float TrackPlan::PredictX(const Feature& f, float seconds) const {
    kiln::Transform* t = f.collider->transform();
    const float x = t->position().x;
    if (!f.moving || f.moveTime <= 0) return x + f.xOffset;
    const float a = f.amplitude;
    const bool falling = x < f.lastX;
    if (x == f.lastX) return x + f.xOffset;  // not moving yet
    // Distance travelled along the cycle +a -> -a -> +a, then on by `seconds`.
    float u = falling ? a - x : 3 * a + x;
    u = std::fmod(u + seconds * 2 * a / f.moveTime, 4 * a);
    return (u < 2 * a ? a - u : -a + (u - 2 * a)) + f.xOffset;
}

float TrackPlan::GateWorth(const Door& gate, const RunPlayer& runner) {
    const Flamethrower* flame = runner.Flamethrowers.empty() ? nullptr : runner.Flamethrowers[0];
    if (!flame) return gate.Value;
    // The change in flame power, hit interval or reach, as a share of what the flame has.
    switch (gate.doorType) {
        case DoorType::Power:
            return 100 * gate.Value * 0.05f / std::max(flame->oncePower, 0.1f);
        case DoorType::Speed:
            return 100 * gate.Value * 0.0006f / std::max(flame->OnceAttTime, 0.1f);
        case DoorType::Length:
            return 100 * gate.Value * 0.01f / std::max(flame->AttLength, 0.1f);
    }
    return 0;
}

bool TrackPlan::CanMelt(float left, float distance, const RunPlayer& runner) {
    if (left <= 0) return true;
    const Flamethrower* flame = runner.Flamethrowers.empty() ? nullptr : runner.Flamethrowers[0];
    if (!flame) return false;
    // The flame plays on the lock from when its tip reaches it until the body does.
    const float hands = runner.IsDoubleHand ? 2.0f : 1.0f;
    const float reach = std::min(flame->AttLength + kBodyRadius, distance);
    const float seconds = std::max(reach - kBodyRadius, 0.0f) / std::max(runner.m_Speed, 0.5f);
    return left <= flame->longPower * hands * seconds;
}

TrackPlan::Outlook TrackPlan::Look(const Feature& f, float seconds, const RunPlayer& runner) const {
    Outlook o;
    o.centreX = PredictX(f, seconds);
    o.touchGap = f.halfWidth + kBodyRadius - kTouchMargin;
    o.nearGap = f.halfWidth + kBodyRadius + kAvoidMargin;
    o.flameGap = f.halfWidth - 0.05f;
    for (int k = 0; k < 8; ++k)
        o.worth[k] = WorthIf(f, k & 1, k & 2, k & 4, runner);
    return o;
}

float TrackPlan::Worth(const Outlook& o, float x, const RunPlayer& runner) {
    const float gap = std::fabs(x - o.centreX);
    const bool touches = gap < o.touchGap;
    const bool near = gap < o.nearGap;
    // The flames sit at the runner's x, or 0.3 to either side with the second hand.
    const float flameGap = runner.IsDoubleHand ? std::fabs(gap - 0.3f) : gap;
    const bool flames = flameGap < o.flameGap;
    return o.worth[(touches ? 1 : 0) | (near ? 2 : 0) | (flames ? 4 : 0)];
}

float TrackPlan::WorthIf(const Feature& f, bool touches, bool near, bool flames,
                         const RunPlayer& runner) const {
    const float distance = f.zMin - runner.transform()->position().z;
    switch (f.kind) {
        case Kind::Rebound:
            return near ? -80 : 0;
        case Kind::Gate: {
            const Door* gate = f.gate.get();
            if (!gate) return 0;
            if (dynamic_cast<const RandomDoor*>(gate)) return touches ? -1 : 0;  // unknown
            const float worth = GateWorth(*gate, runner);
            if (worth < 0) return near && gate->CurrentValue <= 0 ? worth : (flames ? -1 : 0);
            if (!touches) return 0;
            // A locked gate the flames cannot open in time is passed for nothing.
            return CanMelt(gate->CurrentValue, distance, runner) ? worth : 0.2f * worth;
        }
        case Kind::SecondHand: {
            const auto* lock = dynamic_cast<const LockedGate*>(f.item.get());
            if (!lock || runner.IsDoubleHand || !touches) return 0;
            return CanMelt(lock->CurrentValue, distance, runner) ? 40 : 5;
        }
        case Kind::Safe: {
            // A melted safe leaves a money box where it stood; walking into a whole one ends
            // the run, which before the end trigger is a loss.
            const auto* safe = dynamic_cast<const SafeCube*>(f.item.get());
            if (!safe) return 0;
            const bool melts = CanMelt(safe->TempValue, distance, runner);
            if (!runner.IsWin && !melts) return near ? -200 : 0;
            return flames && melts ? static_cast<float>(safe->RewardNum) : 0;
        }
        case Kind::Item:
            break;
    }
    const TriggerItem* item = f.item.get();
    if (!item) return 0;
    switch (item->ItemType) {
        case TriggerType::Diamond:
            return touches ? std::max(item->Value, 1.0f) : 0;
        case TriggerType::Trap:
            return near ? -60 : 0;
        case TriggerType::End:
            return touches ? 500 : 0;
        case TriggerType::Melt:
            return flames ? 30 : 0;
        case TriggerType::Trampoline:
            return touches ? 0.5f : 0;
        default:
            return 0;
    }
}

float TrackPlan::ChooseX(const RunPlayer& runner, float maxX) {
    const kiln::Vector3 at = runner.transform()->position();
    const float speed = std::max(runner.m_Speed, 0.5f);
    // The nearest objects not yet passed, and those just behind them.
    row_.clear();
    float rowStart = 0;
    for (int i = 0; i < static_cast<int>(features_.size()); ++i) {
        Feature& f = features_[i];
        if (!Live(f) || f.zMax < at.z - kBodyRadius) continue;
        if (row_.empty()) {
            if (f.zMin > at.z + kLookAhead) break;
            rowStart = f.zMin;
        } else if (f.zMin > rowStart + kRowDepth) {
            break;
        }
        row_.push_back(i);
    }
    outlooks_.clear();
    for (int i : row_) {
        const Feature& f = features_[i];
        outlooks_.push_back(Look(f, std::max(f.zMin - at.z, 0.0f) / speed, runner));
    }
    float bestX = at.x;
    float best = -1e9f;
    const int steps = static_cast<int>(std::floor(2 * maxX / kStep + 0.5f));
    for (int s = 0; s <= steps; ++s) {
        const float x = -maxX + s * kStep;
        float worth = -0.01f * std::fabs(x - runner.m_TargetPosition);
        for (const Outlook& o : outlooks_)
            worth += Worth(o, x, runner);
        if (worth > best) {
            best = worth;
            bestX = x;
        }
    }
    for (Feature& f : features_)
        if (f.moving && f.collider) f.lastX = f.collider->transform()->position().x;
    return bestX;
}

}  // namespace meltrun
