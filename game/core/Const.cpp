/*
 * Fills the advertising identifiers from preprocessor macros; each has its own empty fallback, so
 * a build may define some and leave out others.
 */
#include "game/core/Const.h"

#ifndef MELTRUN_AD_APP_TOKEN
#define MELTRUN_AD_APP_TOKEN ""
#endif
#ifndef MELTRUN_AD_APP_ID
#define MELTRUN_AD_APP_ID ""
#endif
#ifndef MELTRUN_AD_APP_KEY
#define MELTRUN_AD_APP_KEY ""
#endif
#ifndef MELTRUN_AD_INTERSTITIAL_ID
#define MELTRUN_AD_INTERSTITIAL_ID ""
#endif
#ifndef MELTRUN_AD_REWARDED_VIDEO_ID
#define MELTRUN_AD_REWARDED_VIDEO_ID ""
#endif
#ifndef MELTRUN_AD_BANNER_ID
#define MELTRUN_AD_BANNER_ID ""
#endif

namespace meltrun {

// Static initialisers in other source files must not rely on these strings, since the order of
// construction across files is unspecified.
const std::string Const::MAXAppToken = MELTRUN_AD_APP_TOKEN;
const std::string Const::AppId = MELTRUN_AD_APP_ID;
const std::string Const::AppKey = MELTRUN_AD_APP_KEY;
const std::string Const::InterstitialID = MELTRUN_AD_INTERSTITIAL_ID;
const std::string Const::RewardedVideoID = MELTRUN_AD_REWARDED_VIDEO_ID;
const std::string Const::BannerID = MELTRUN_AD_BANNER_ID;

}  // namespace meltrun
