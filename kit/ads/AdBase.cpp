/*
 * Holds what ad adapters share: start-up from the configuration, gated requests, event reporting
 * and the retry wait. Init fills in defaults, ids and priorities before handing over to the
 * subclass's OnInit. Each Request method checks its format's switch, reports the request event and
 * then calls the matching OnRequest hook, where the subclass does the loading.
 */
#include "kit/ads/AdBase.h"

#include <algorithm>

#include "kit/ads/AdConfig.h"
#include "kit/core/KzLog.h"

namespace Kz {

namespace {

// An option's integer, held to the weights' range; a missing or non-numeric entry keeps `current`.
std::int32_t Priority(const std::string& optsKey, const std::string& name, std::int32_t current) {
    const AdConfig::OptDict opts = AdConfig::Instance().GetOpts(optsKey);
    // The clamp also covers the kept value, so a result is always within 0 and kMaxPriority; an
    // option of -5 gives 0.
    return std::clamp(AdConfig::GetOptAsInt(opts, name, current), 0, AdBase::kMaxPriority);
}

}  // namespace

void AdBase::Init(Eng::Node* go, AdEventCallback callback) {
    // Comes first because it installs the callback, and OnInit comes last because the subclass may
    // report events or use the ids as soon as it starts.
    SetDefaultValue(go, std::move(callback));
    GetAdIds();
    GetPriority();
    OnInit();
}

void AdBase::SetDefaultValue(Eng::Node* go, AdEventCallback callback) {
    const AdConfig& config = AdConfig::Instance();
    retryTimes = config.retry_times;
    retryInterval = config.retry_interval;
    // Each format has its own running interval and count, so failures of one do not slow down
    // another.
    bannerInterval = interstitialInterval = rewardVideoInterval = rewardInterstitialInterval = openInterval =
        config.retry_interval;
    bannerRetry = interstitialRetry = rewardVideoRetry = rewardInterstitialRetry = openRetry = 0;
    eventCallback = std::move(callback);
    goParent = go;
}

void AdBase::GetAdIds() {
    const std::string name = ToString();
    // One table per adapter, with keys that repeat its name: an adapter called "admobm" reads
    // "admobm_ids" and finds its banner id under "admobm_b". An entry that is missing leaves that
    // id as it was.
    const AdConfig::OptDict opts = AdConfig::Instance().GetOpts(name + "_ids");
    if (opts.empty()) {
        DebugLog("AdIds, get ad ids failed.");
        return;
    }
    idBanner = AdConfig::GetOptAsString(opts, name + "_b", idBanner);
    idInterstitail = AdConfig::GetOptAsString(opts, name + "_f", idInterstitail);
    idVideo = AdConfig::GetOptAsString(opts, name + "_v", idVideo);
    idRewardedInti = AdConfig::GetOptAsString(opts, name + "_rf", idRewardedInti);
    idOpen = AdConfig::GetOptAsString(opts, name + "_open", idOpen);
    appKey = AdConfig::GetOptAsString(opts, "app_key", "");
    KzLog::Info(TAG, "AdIds, idBanner:" + idBanner + ",idInterstitail:" + idInterstitail + ",idVideo:" + idVideo +
                         ",idOpen:" + idOpen + ",idRewardedInti:" + idRewardedInti + ",appKey:" + appKey);
}

void AdBase::GetPriority() {
    const std::string name = ToString();
    // Here the tables are per format and the adapter's name is in the key, the reverse of the id
    // tables, so one table can weigh several adapters against each other.
    priorityBanner = Priority("banner_opts", name + "_b", priorityBanner);
    priorityInterstitial = Priority("full_opts", name + "_f", priorityInterstitial);
    priorityVideo = Priority("video_opts", name + "_v", priorityVideo);
    priorityRewardedInti = Priority("rfull_opts", name + "_rf", priorityRewardedInti);
    priorityOpen = Priority("open_opts", name + "_open", priorityOpen);
}

void AdBase::RequestBanner() {
    // The switch is read at every request, so turning it off also stops retries and reloads that
    // come through here. The event goes out before the hook and is therefore reported even if the
    // hook finds no id. The four requests below work the same way.
    if (!AdConfig::Instance().showBanner) return;
    SafeCallback(AdEvent::banner_request);
    OnRequestBanner();
}

void AdBase::RequestInterstitial() {
    if (!AdConfig::Instance().showInterstitial) return;
    SafeCallback(AdEvent::interstitial_request);
    OnRequestInterstitial();
}

void AdBase::RequestVideo() {
    if (!AdConfig::Instance().showRewardedVideo) return;
    SafeCallback(AdEvent::rewardvideo_request);
    OnRequestVideo();
}

void AdBase::RequestRewardedInti() {
    if (!AdConfig::Instance().showRewardedInti) return;
    SafeCallback(AdEvent::reward_inti_request);
    OnRequestRewardedInti();
}

void AdBase::RequestOpen() {
    if (!AdConfig::Instance().showOpen) return;
    SafeCallback(AdEvent::open_request);
    OnRequestOpen();
}

void AdBase::SafeCallback(AdEvent adEvent) {
    // Passes the adapter along, so one callback can serve several adapters.
    if (eventCallback) eventCallback(this, adEvent);
}

void AdBase::DebugLog(const std::string& text) const {
    if (debugLog) KzLog::Debug(TAG, ToString() + " " + text);
}

std::int32_t AdBase::GetRetryInterval(std::int32_t reqTimes, std::int32_t curInterval) {
    // A negative interval becomes 0, and one above the cap is brought down to it.
    const std::int64_t cur = std::clamp<std::int64_t>(curInterval, 0, kMaxRetryWait);
    if (reqTimes < 2) return static_cast<std::int32_t>(cur);
    // Multiplied in 64 bits, since a large count would overflow 32 bits before the cap could
    // apply. With an interval of 15 and a count of 3 the result is 45, or the cap if that is
    // lower.
    return static_cast<std::int32_t>(std::min<std::int64_t>(cur * reqTimes, kMaxRetryWait));
}

}  // namespace Kz
