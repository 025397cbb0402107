#pragma once
// AdBase is the base of every ad network adapter. The orchestrator creates adapters by name,
// gives them the canvas and its event handler (Init), asks each to request its formats, picks
// among the loaded ones by priority and tells the chosen one to show. Everything that happens to
// an adapter goes out as an AdEvent through its one callback.
//
// Init reads, from the configuration: the retry numbers ("ad_opts"), the ad-unit ids (the option
// string under ToString() + "_ids": name + "_b", "_f", "_v", "_rf", "_open", "app_key") and the
// selection weights ("banner_opts", "full_opts", "video_opts", "rfull_opts", "open_opts", each
// name + its format's suffix); then the network's own start-up (OnInit).
//
// Retry contract for failed loads: the format's count goes up by one, its interval becomes
// GetRetryInterval(count, interval) (so the waits compound: interval, 2x, 3x the previous, ...),
// and while CanRetryReq(count) the format is requested again after that many seconds. A
// successful load resets the count to 0 and the interval to retryInterval. The wait saturates at
// kMaxRetryWait, so a long run of failures can neither overflow nor wait for ever.
//
// Adapters are owned by the orchestrator and live for the whole run; messages carry them by
// pointer. Main thread only, except that an adapter may raise events on any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ads/AdEvent.h"

namespace Eng { class Node; }

namespace Kz {

enum class AdBannerPosition : std::int32_t { Top = 0, Bottom = 1, Custom = 2 };

class AdBase;

// The callbacks the ad kit shares; each holds one function, and an empty one means "not set".
using AdIsRemoveAdCallback = std::function<bool()>;       // the player removed ads
using AdIsMuteCallback = std::function<bool()>;           // ads should be muted
using AdCheckShowBannerCallback = std::function<bool()>;  // veto for a banner
using AdCheckShowSelfAdCallback = std::function<bool()>;  // self-promotion may show
using AdBannerStateCallback = std::function<void(bool shown)>;
using AdBreakItemCallback = std::function<Eng::Node*()>;  // makes the ad-break overlay
using AdCreateAdItemCallback = std::function<std::shared_ptr<AdBase>(const std::string& adProvider)>;
using AdOpenShowCallback = std::function<void()>;  // declared for app-open display; never invoked
using AdLogicGetAdBreakItemCallback = std::function<Eng::Node*()>;
// Where an adapter's events go (the orchestrator).
using AdEventCallback = std::function<void(AdBase* ad, AdEvent adEvent)>;

class AdBase {
public:
    using AdEvent = Kz::AdEvent;
    static constexpr const char* TAG = "[Kz.Ads]";
    // The longest wait between two retries of a load, in seconds.
    static constexpr std::int32_t kMaxRetryWait = 3600;
    // Selection weights are held to 0 (never chosen) .. kMaxPriority.
    static constexpr std::int32_t kMaxPriority = 1000000;

    AdBase() = default;
    virtual ~AdBase() = default;
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;

    // ---- fields ----
    AdEventCallback eventCallback;
    AdBannerPosition bannerPosition = AdBannerPosition::Bottom;
    Eng::Node* goParent = nullptr;  // the canvas the adapter may place views under
    std::string appKey;
    std::string idBanner, idInterstitail, idRewardedInti, idVideo, idOpen;
    std::int32_t bannerPosX = 0, bannerPosY = 0;
    std::int32_t retryInterval = 10;  // seconds
    std::int32_t retryTimes = 5;
    std::int32_t priorityBanner = 1, priorityInterstitial = 1, priorityVideo = 1, priorityOpen = 1,
                 priorityRewardedInti = 1;
    std::int32_t bannerRetry = 0, interstitialRetry = 0, rewardVideoRetry = 0, rewardInterstitialRetry = 0,
                 openRetry = 0;
    std::int32_t bannerInterval = 0, interstitialInterval = 0, rewardVideoInterval = 0,
                 rewardInterstitialInterval = 0, openInterval = 0;
    bool debugLog = true;

    // ---- virtual operations, in slot order ----
    // The configuration name ("admobm", "own"); the base is "adbase".
    virtual std::string ToString() const { return "adbase"; }
    virtual void ChangeParent(Eng::Node* go) { goParent = go; }
    virtual void Init(Eng::Node* go, AdEventCallback callback);
    virtual void OnInit() {}  // the network's start-up
    virtual void OnRequestBanner() {}
    virtual void OnRequestInterstitial() {}
    virtual void OnRequestVideo() {}
    virtual void OnRequestRewardedInti() {}
    virtual void OnRequestOpen() {}
    virtual void AddTestDevices(const std::vector<std::string>& deviceIds) {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void PresetBannerPosition(std::int32_t x, std::int32_t y) {
        bannerPosX = x;
        bannerPosY = y;
    }
    virtual void ShowInterstitial() {}
    virtual void ShowRewardedVideo() {}
    virtual void ShowRewardedInterstitial() {}
    virtual void ShowOpen() {}
    virtual bool IsBannerLoaded() const { return false; }
    virtual bool IsInterstitalLoaded() const { return false; }
    virtual bool IsVideoLoaded() const { return false; }
    virtual bool IsOpenLoaded() const { return false; }
    virtual bool IsRewardedIntiLoaded() const { return false; }
    virtual void OnPause(bool isPaused) {}
    virtual void SetMute() {}
    virtual void SetBannerPosition(AdBannerPosition position) { bannerPosition = position; }
    virtual void OpenAdInspector() {}

    // ---- public load requests: nothing when the format is off in AdConfig; else the format's
    // request event, then its load hook ----
    void RequestBanner();
    void RequestInterstitial();
    void RequestVideo();
    void RequestRewardedInti();
    void RequestOpen();

    void SafeCallback(AdEvent adEvent);
    // A debug line under "[Kz.Ads]": ToString(), a blank, the text (when debugLog is set).
    void DebugLog(const std::string& text) const;

    // curInterval while reqTimes is below 2, else curInterval x reqTimes, held to 0..kMaxRetryWait.
    static std::int32_t GetRetryInterval(std::int32_t reqTimes, std::int32_t curInterval);
    bool CanRetryReq(std::int32_t reqTimes) const { return reqTimes < retryTimes; }

    // The steps of Init.
    void SetDefaultValue(Eng::Node* go, AdEventCallback callback);
    void GetAdIds();
    void GetPriority();
};

// The base of the self-promotion adapter: one more operation, to show a given campaign.
class AdSelfBase : public AdBase {
public:
    using AdBase::ShowInterstitial;
    virtual void ShowInterstitial(const std::string& adUnit, const std::string& tracking) {}
};

}  // namespace Kz
