/*
 * Builds the analytics event name for an ad-kit error, such as "SdkError:ShowInti_Nofill".
 */
#include "kit/analytics/EventDefine.h"

namespace Kz {

std::string EventDefine::SdkErrorEventKey(AdSdkError error) {
    const char* name = nullptr;
    switch (error) {
        case AdSdkError::fetch_remoteconfig_error: name = SdkError_Remoteconfig_Fetch; break;
        case AdSdkError::interstitial_show_nofill: name = SdkError_ShowInti_Nofill; break;
        case AdSdkError::rewardvideo_show_nofill: name = SdkError_ShowRewardVideo_Nofill; break;
        // Returning here keeps a null name from reaching the concatenation below.
        default: return {};
    }
    return std::string("SdkError:") + name;
}

}  // namespace Kz
