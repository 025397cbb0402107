/*
 * Fixed strings shared by the code that sends events and the code that maps them. The dispatcher's
 * ad-event table takes a form and an action from here, and SdkErrorEventKey puts its prefix before
 * one of the SdkError_ constants.
 */
#pragma once
// Names of the analytics events the kit and the game send.
#include <string>

#include "kit/ads/AdSdkError.h"

namespace Kz {

// There is no instance state; the constants point to string literals, so the pointers stay valid
// for the whole run.
struct EventDefine {
    // Ad forms and actions (ad events become OnAdEvent(form, action, adapter name)).
    static constexpr const char* ADInterstitial = "ADInterstitial";
    static constexpr const char* ADBanner = "ADBanner";
    static constexpr const char* ADRewardVideo = "ADRewardVideo";
    // Firebase logs the form as the event name and the action as the parameter name: a loaded
    // banner becomes "ADBanner" with the parameter "Loaded".
    static constexpr const char* AdActionRequest = "Request";
    static constexpr const char* AdActionLoaded = "Loaded";
    static constexpr const char* AdActionOpen = "Open";
    static constexpr const char* AdActionFail = "Fail";
    static constexpr const char* AdActionFinished = "Finished";
    static constexpr const char* AdActionClick = "Click";

    static constexpr const char* AD_RECOMMEND_QUIT = "AD_RECOMMEND_QUIT";
    static constexpr const char* AD_RECOMMEND_ICON = "AD_RECOMMEND_ICON";
    static constexpr const char* AD_RECOMMEND_INTERSTITIAL = "AD_RECOMMEND_INTERSTITIAL";

    // Return days ("day1_login" is declared but never sent).
    static constexpr const char* Game_Day_1 = "day1_login";
    static constexpr const char* Game_Day_2 = "day2_login";
    static constexpr const char* Game_Day_3 = "day3_login";
    static constexpr const char* Game_Day_4 = "day4_login";
    static constexpr const char* Game_Day_5 = "day5_login";
    static constexpr const char* Game_Day_6 = "day6_login";
    // After day 7 the names jump to 14, 30, 60 and 90; the days between have none.
    static constexpr const char* Game_Day_7 = "day7_login";
    static constexpr const char* Game_Day_14 = "day14_login";
    static constexpr const char* Game_Day_30 = "day30_login";
    static constexpr const char* Game_Day_60 = "day60_login";
    static constexpr const char* Game_Day_90 = "day90_login";

    static constexpr const char* First_Game_Start = "First_Game_Start";
    static constexpr const char* First_Game_Complete = "First_Game_Complete";
    // The numbered names cover only 2, 3, 5, 10, 15, 20 and 30.
    static constexpr const char* Game_Complete_2 = "Game_Complete_2";
    static constexpr const char* Game_Complete_3 = "Game_Complete_3";
    static constexpr const char* Game_Complete_5 = "Game_Complete_5";
    static constexpr const char* Game_Complete_10 = "Game_Complete_10";
    static constexpr const char* Game_Complete_15 = "Game_Complete_15";
    static constexpr const char* Game_Complete_20 = "Game_Complete_20";
    static constexpr const char* Game_Complete_30 = "Game_Complete_30";

    // "Click" and "Finished" match the ad actions above, but this set says "Show" where those say
    // "Open", so the two are not interchangeable.
    static constexpr const char* RVEvent_Click = "Click";
    static constexpr const char* RVEvent_Show = "Show";
    static constexpr const char* RVEvent_Close = "Close";
    static constexpr const char* RVEvent_Watch = "Watch";
    static constexpr const char* RVEvent_Finished = "Finished";

    // These are only the part after the prefix. The colon that SdkErrorEventKey adds makes the
    // Firebase backend skip the resulting events.
    static constexpr const char* SdkError_Remoteconfig_Fetch = "Remoteconfig_Fetch";
    static constexpr const char* SdkError_ShowInti_Nofill = "ShowInti_Nofill";
    static constexpr const char* SdkError_ShowRewardVideo_Nofill = "ShowRewardVideo_Nofill";

    // "SdkError:" + the error's name for the errors analytics reports; empty for the others.
    static std::string SdkErrorEventKey(AdSdkError error);
};

}  // namespace Kz
