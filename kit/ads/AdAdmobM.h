#pragma once
// AdAdmobM is the adapter for Google Mobile Ads (AdMob with its mediation partners), configuration
// name "admobm" (the orchestrator also makes it for "admob"). It loads and shows a banner, an
// interstitial, a rewarded video, a rewarded interstitial and an app-open ad, reports every step as
// an AdEvent, retries failed loads (the rewarded video with the multiplier applied twice), requests
// again the full-screen ads that grew too old while the app was in the background (1 hour,
// app-open 4 hours), and broadcasts each paid impression ("Msg_AdAdmob_OnPaidEvent", then
// "Msg_AdAdmob_AdjustSdk", AdAdmobMsg.h).
//
// The library is asked to raise its events on the main thread. Even so, an answer is taken only
// once and only from the newest request of its format: a library that calls back twice, or answers
// an old load after a newer request, changes nothing (the stale ad is destroyed). Each ad's own
// events likewise count once. Retries and the one-frame wait after a rewarded close are tasks of
// the adapter's own runner, so they end with it.
//
// Owned by the orchestrator for the whole run. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/AdAdmobMsg.h"
#include "kit/ads/AdBase.h"
#include "kit/ads/AdmobSave.h"

namespace Eng { class Task; class TaskRunner; }
namespace Svc {
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class AppOpenAd;
struct AdValue;
struct ResponseInfo;
}

namespace Kz {

class AdAdmobM : public AdBase {
public:
    static constexpr const char* Msg_AdAdmob_OnPaidEvent = AdAdmobMsg::Msg_AdAdmob_OnPaidEvent;
    static constexpr const char* Msg_AdAdmob_AdjustSdk = AdAdmobMsg::Msg_AdAdmob_AdjustSdk;
    static constexpr std::int64_t ValuePrecision = AdAdmobMsg::ValuePrecision;
    static constexpr std::int32_t kExpireHours = 1;
    static constexpr std::int32_t kOpenExpireHours = 4;

    AdAdmobM();
    ~AdAdmobM() override;

    // ---- fields ----
    std::shared_ptr<Svc::BannerView> bannerView;
    std::shared_ptr<Svc::InterstitialAd> interstitial;
    std::shared_ptr<Svc::RewardedAd> rewardVideo;
    std::shared_ptr<Svc::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<Svc::AppOpenAd> openAd;
    AdmobSave saveData;
    bool inited = false;
    bool getVideoReward = false;
    bool getIntiReward = false;
    bool bannerLoaded = false;
    std::vector<std::string> testDeviceIds;
    // Whether the screen is landscape, for the adaptive banner's size (the orchestrator's
    // isLandscape); portrait while unset.
    std::function<bool()> isLandscape;

    std::string ToString() const override { return "admobm"; }
    void OnInit() override;
    void OnRequestBanner() override;
    void OnRequestInterstitial() override;
    void OnRequestVideo() override;
    void OnRequestRewardedInti() override;
    void OnRequestOpen() override;
    void AddTestDevices(const std::vector<std::string>& deviceIds) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo() override;
    void ShowRewardedInterstitial() override;
    void ShowOpen() override;
    bool IsBannerLoaded() const override { return bannerLoaded; }
    bool IsInterstitalLoaded() const override;
    bool IsVideoLoaded() const override;
    bool IsOpenLoaded() const override;
    bool IsRewardedIntiLoaded() const override;
    void OnPause(bool isPaused) override;
    void SetMute() override;
    void OpenAdInspector() override;

    // Broadcasts the two paid messages; nothing without a value.
    void SendPaidMsgEvent(const std::optional<Svc::AdValue>& adValue, const std::optional<Svc::ResponseInfo>& responseInfo,
                          const std::string& adFormat);

    // The banner size the next banner request uses, in density-independent pixels.
    struct BannerSize {
        int width = 320, height = 50;
        bool adaptive = false;
    };
    BannerSize NextBannerSize() const;

private:
    enum Slot : int { kBanner = 0, kInti, kVideo, kRInti, kOpen, kSlots };
    // A request's answer counts once, and only for the newest request of its slot.
    bool TakeAnswer(Slot slot, std::uint64_t generation);
    // After a failed load: the retry contract (the video applies the multiplier twice).
    void Retry(Slot slot, const std::string& message);
    template <class Ad>
    void LoadFullScreen(Slot slot, const std::string& id, std::shared_ptr<Ad> AdAdmobM::*field);
    void Hook(const std::shared_ptr<Svc::FullScreenAd>& ad, Slot slot);
    void LoadRewardedInti();  // the hook itself: no switch, no request event
    void OnVideoClosed();
    void ErrorLog(const std::string& text) const;
    void After(float seconds, std::function<void()> job);
    void NextFrame(std::function<void()> job);
    Eng::Task Delay(float seconds, bool frame, std::function<void()> job);
    static std::string Now();

    bool bannerShown_ = false;  // ShowBanner called, HideBanner not since
    std::uint64_t generation_[kSlots] = {};
    std::uint64_t answered_[kSlots] = {};
    std::unique_ptr<Eng::TaskRunner> runner_;
    // Callbacks from the library check it before touching the adapter.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kz
