#pragma once
// Tuning constants of the game.
#include <string>

namespace meltrun {

struct Const {
    static constexpr float PlaneArrow = 4;  // track arrow texture scale
    static constexpr float AIMoveSpeed = 4;
    static constexpr float PlayerMoveSpeed = 3.5f;  // runner's forward speed, units/s
    static constexpr float UnlockSkinMoney = 800;
    static constexpr float SkinProgressAdd = 0.2f;
    static constexpr int PlayTime = 50;
    static constexpr int DiamondPrice = 5;
    static constexpr float MaxDistance = 6;
    static constexpr float AIRandomRange = 2;
    static constexpr float BulletSpeed = 3500;
    static constexpr float ADRewardMoney = 300;
    static constexpr float ADResourcesNum = 150;
    static constexpr float DefaultAttTime = 1;  // base interval between flame hits, s
    static constexpr int MaxLevelNum = 30;

    // Advertising account identifiers. They are account credentials, so they are build
    // settings (CMake cache variables MELTRUN_AD_*), never written in the code; a build
    // without them gets empty strings.
    static const std::string MAXAppToken;
    static const std::string AppId;
    static const std::string AppKey;
    static const std::string InterstitialID;
    static const std::string RewardedVideoID;
    static const std::string BannerID;
};

}  // namespace meltrun
