#include "kit/ads/RateController.h"

#include <climits>

#include "engine/Context.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/core/KzLog.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/AndroidUtils.h"

namespace Kz {

RateController::RateController() {
    if (!KzPlayerPrefs::HasKey(RateCtrlSaveDate::PrefsKey)) return;
    const std::string text = KzPlayerPrefs::GetString(RateCtrlSaveDate::PrefsKey, "");
    std::optional<RateCtrlSaveDate> stored = KzPlayerPrefs::FromJson<RateCtrlSaveDate>(RateCtrlSaveDate::PrefsKey, text);
    // The library would turn 2.5 or a huge number into some count: only a whole count from 0 up is ours.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (stored && j.is_object() && j.contains("askedRateTime")) {
        const auto& n = j["askedRateTime"];
        const bool whole = n.is_number_integer() && (n.is_number_unsigned() ? n.get<std::uint64_t>() <= INT32_MAX
                                                                             : n.get<std::int64_t>() >= 0 &&
                                                                                   n.get<std::int64_t>() <= INT32_MAX);
        if (!whole) stored.reset();
    }
    if (stored)
        saveData = *stored;
    else
        KzLog::Error(TAG, "RateController record unreadable; starting a new one: " + text);
}

RateController& RateController::Instance() { return Eng::Single<RateController>(); }

void RateController::Save() const { KzPlayerPrefs::SaveJsonData(RateCtrlSaveDate::PrefsKey, saveData); }

bool RateController::IsShowRate() {
    if (saveData.isRated) {
        KzLog::Debug(TAG, "RateController not allow to rate or already rated!");
        lastAnswer_ = false;
        return false;
    }
    if (saveData.askedRateTime < INT32_MAX) ++saveData.askedRateTime;
    Save();
    bool show = false;
    AdConfig& config = AdConfig::Instance();
    if (config.ready) {
        const std::int32_t n = AdConfig::GetOptAsInt(config.GetOpts("app_opts"), "rate_pop", 0);
        show = n > 0 && saveData.askedRateTime % n == 0;
    }
    lastAnswer_ = show;
    return show;
}

void RateController::Rate(std::int32_t star, const std::string& iOSAppId) {
    SetRated(true);
    if (IsRatePass(star)) ShowRate(iOSAppId);
    KzLog::Debug(TAG, "RateController Rate star = " + std::to_string(star) + " , appId : " + iOSAppId);
}

void RateController::SetRated(bool rated) {
    const bool released = rated && !saveData.isRated;
    saveData.isRated = rated;
    Save();
    // Ads held back until a rating may show now: the banner comes back without waiting for a reload.
    if (released)
        if (AdSdk* sdk = Eng::Context::Current().Find<AdSdk>()) sdk->RefreshBanner();
}

void RateController::ShowRate(const std::string&) {
    // Android is this app's one platform: the store page of its own package. (An iOS build would
    // open the App Store's write-review link for the given app id.)
    const std::string package = Svc::AndroidUtils::PackageName();
    if (package.empty()) {
        KzLog::Error(TAG, "OpenGooglePlayAppDetail error! packageName IsNullOrEmpty!");
        return;
    }
    Svc::AndroidUtils::OpenGooglePlayAppDetail(package);
}

}  // namespace Kz
