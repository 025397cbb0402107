#pragma once
// Errors the ad kit broadcasts as "MESSAGE_ADSDK_ERROR_EVENT"; analytics turns some into events.
#include <cstdint>

namespace Kz {

enum class AdSdkError : std::int32_t {
    undefine = 0,
    fetch_remoteconfig_error = 1,
    interstitial_show_nofill = 2,
    rewardvideo_show_nofill = 3,
    rewardinti_show_nofill = 4,
};

}  // namespace Kz
