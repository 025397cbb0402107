#pragma once
// AdmobSave is the AdMob adapter's small persisted record, JSON text under the preference key
// "AdmobSaveData": when each full-screen format last loaded (Unix seconds, 64-bit) and the last
// paid value of each format (whole currency units: micros / 1000000, so sub-unit revenue is 0).
// A record that does not read is logged and replaced by a new one. Main thread only.
#include <cstdint>

#include "kit/core/KzJson.h"

namespace Kz {

struct AdmobSave {
    static constexpr const char* PrefsKey = "AdmobSaveData";

    std::int64_t intiLoadedTime = 0;
    std::int64_t videoLoadedTime = 0;
    std::int64_t rewardedIntiLoadedTime = 0;
    std::int64_t openLoadedTime = 0;
    std::int64_t intiLastValue = 0;
    std::int64_t videoLastValue = 0;
    std::int64_t bannerLastValue = 0;
    std::int64_t openLastValue = 0;
    std::int64_t rewardedIntiValue = 0;

    static AdmobSave Load();
    void Save() const;

    // True when the ad loaded at `loadedTime` is younger than `expireHour` hours now (the kit's
    // wall clock). A time of 0 or less, or one in the future (a clock set back), counts as expired.
    static bool IsAdAvailable(std::int64_t loadedTime, std::int32_t expireHour);
    static bool IsAdAvailable(std::int64_t loadedTime, std::int32_t expireHour, std::int64_t now);
};

KZ_JSON_RECORD(AdmobSave, intiLoadedTime, videoLoadedTime, rewardedIntiLoadedTime, openLoadedTime, intiLastValue,
               videoLastValue, bannerLastValue, openLastValue, rewardedIntiValue)

}  // namespace Kz
