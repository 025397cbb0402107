#pragma once
// AdSdk is the ad orchestrator. Once the remote configuration is ready it creates the adapters the
// configuration names ("mediation_providers", through the host's factory), starts them, requests
// their formats when the mediation library is up, and decides which adapter shows a banner, an
// interstitial, a rewarded video, a rewarded interstitial or an app-open ad under the cooldown,
// count and resume rules of AdConfig.
//
// Every adapter event goes through OnAdEvent, which may be called on any thread: it only appends an
// action to a queue under a lock. Update (each frame, main loop) takes the queue and runs it:
// FireEvent broadcasts "MESSAGE_ADSDK_EVENT" and reacts (banner back after a close, reward
// callbacks, StartReqAds on "mediation_inited"). The "queue is empty" flag is read without the lock
// and is atomic, so an idle frame costs one load.
//
// Weighted choice: each loaded adapter adds its priority to a running total; r is drawn from
// 0 .. total-1 and the first entry whose total is > r wins, for every format (so [1, 1] serves both
// adapters; priority 0 is never chosen).
//
// A full-screen ad never opens while the host says a move is under way (isMoveUnderwayCallback):
// the delayed show waits, frame by frame, for the move's end.
//
// In count mode ShowSmartInterstitial shows at most one interstitial per count of games started:
// a second call at the same count (a replay) shows none.
//
// One per context (Instance()), kept for the whole run; its tasks end with it. Main thread only,
// except OnAdEvent.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/ads/AdBase.h"
#include "kit/ads/AdSdkError.h"
#include "kit/ads/RemoteConfigProvider.h"

namespace Eng { class Engine; class Node; class Task; class TaskRunner; }

namespace Kz {

class SelfAdCampaign;

class AdSdk {
public:
    using Clock = std::chrono::system_clock;
    using DateTime = Clock::time_point;
    using Action = std::function<void()>;

    static constexpr const char* TAG = "[Kz.Ads]";

    AdSdk();
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    static AdSdk& Instance();

    // Statics of the kit (per context).
    static AdBannerPosition& BANNER_POSITION();
    static RemoteMode REMOTECONFIG_MODE();
    static void SetREMOTECONFIG_MODE(RemoteMode mode);

    // ---- start-up ----
    void Init(Eng::Node* go, AdCreateAdItemCallback item, bool autoShowBanner = true);
    bool isAdInited() const { return isAdInited_; }

    // ---- formats ----
    void ShowBanner();
    void HideBanner();
    // Shows the best loaded banner again when one is wanted (after a rule that held it back lifts).
    void RefreshBanner();
    bool ShowInterstitial(const std::vector<std::string>& exclude, std::function<void()> afterClose = nullptr);
    bool ShowSmartInterstitial(std::int32_t times, const std::vector<std::string>& exclude,
                               std::function<void()> afterClose = nullptr);
    bool IsInterstitialReady();
    void ShowRewardedVideo(std::function<void(bool)> videoFinishCallback);
    bool IsVideoReady();
    void ShowRewardInterstitial(std::function<void(bool)> callback);
    bool IsRewardInterstitialReady();
    bool ShowOpenAd();
    bool IsOpenAdReady();

    // ---- host hooks ----
    void SetOrientation(bool landscape, bool hideBanner = false, bool forceReqAd = true, float delay = 0.f);
    bool IsLandscape() const { return isLandscape; }
    void SetMute();
    void SetShowResumeAdState(bool value);
    void OpenAdInspector();
    bool IsShowSelfAd();
    bool IsRemoveAd() const { return isRemoveAdCallback && isRemoveAdCallback(); }
    // The first "recommend_ads" campaign ready for the screen's orientation (its id moves to the
    // end of the list), or null.
    std::shared_ptr<SelfAdCampaign> GetRecommendCampaign();
    // The self-promotion store's next ready campaign for the screen's orientation, or null.
    std::shared_ptr<SelfAdCampaign> GetQuitSelfAdCampaign();
    // Shows the campaign of that id full-screen through the self-promotion adapter.
    void ShowInterstitial(const std::string& campaign, const std::string& tracking);
    // The screen is taller than wide (without an engine: the orientation the game gave).
    bool IsScreenPortrait() const;
    // Runs `callback` after `delay` seconds of game time (on the main loop).
    void DelayCallback(float delay, std::function<void()> callback);
    void SetAdBreakItemCallback(AdBreakItemCallback callback) { adBreakItemCallback = std::move(callback); }

    // The engine's pause and resume notices.
    void OnApplicationPause(bool paused);

    // ---- events ----
    // Any thread: queues the handling for the main loop.
    void OnAdEvent(AdBase* ad, AdEvent adEvent);
    // The handler adapters are started with: it holds the queue, not the orchestrator, so an event
    // from a library thread after the run ended reaches nothing destroyed.
    AdEventCallback EventHandler();
    // Main loop, each frame: runs the queued actions in order.
    void Update();
    void FireEvent(AdBase* ad, AdEvent adEvent);
    void StartReqAds();
    bool QueueEmpty() const { return adEventsQueue->empty.load(std::memory_order_acquire); }
    std::size_t QueuedEvents();

    // The weighted choice; `r` fixes the draw (tests), else it is drawn from the kit's generator,
    // which the first draw seeds from `now()` (so installs differ, and a headless run on its
    // simulated clock repeats) unless Seed gave it a seed first.
    enum class Format { Interstitial, Video, RewardedInti, Open };
    AdBase* ChooseAd(Format format, const std::vector<std::string>* exclude = nullptr,
                     std::optional<std::int32_t> r = std::nullopt);
    void Seed(std::uint32_t seed);

    // ---- fields ----
    std::vector<std::pair<std::string, std::shared_ptr<AdBase>>> adList;  // creation order
    AdBase* currentBanner = nullptr;
    Eng::Node* canvasGo = nullptr;
    bool isInited = false;
    bool isRequestAd = false;
    bool showSelfAd = false;
    bool isLandscape = false;
    DateTime pauseDT{};
    AdSelfBase* selfAdWrapper = nullptr;
    std::vector<std::string> recommendAds;
    Eng::Node* adBreakObj = nullptr;
    DateTime latelyShowIntiDT = DateTime::min();
    bool isAutoShowBanner = true;
    bool isShowBanner = false;
    bool canShowResumeAd = true;
    AdCreateAdItemCallback createAdItemCallback;
    std::function<void(bool)> rewardedVideoCallback;
    std::function<void()> interstitialCloseCallback;
    AdIsRemoveAdCallback isRemoveAdCallback;
    AdCheckShowBannerCallback checkShowBannerCallback;
    AdCheckShowSelfAdCallback checkShowSelfAdCallback;
    AdBannerStateCallback bannerStateCallback;
    AdBreakItemCallback adBreakItemCallback;
    AdIsMuteCallback adIsMuteCallback;
    std::function<void(bool)> rewardInterstitialCallback;
    // Set by the game: a player's move is under way (pointer on a card, cards flying).
    std::function<bool()> isMoveUnderwayCallback;
    // Banners, interstitials and app-open ads are held back: ads removed, or "ad_after_rate" on
    // while the player has not rated the app (RateController).
    bool AdsBlocked();
    // The count of games ShowSmartInterstitial last showed at, in count mode.
    std::optional<std::int32_t> lastShownTimes;
    // The adapter stored under `name`, or null.
    AdBase* Find(const std::string& name) const;

    // The kit's wall clock (Svc::WallClock, simulated headless and moved by the script's `clock`),
    // for pause and cooldown arithmetic; tests may replace it.
    static DateTime WallNow();
    std::function<DateTime()> now = &AdSdk::WallNow;

private:
    Eng::Task WaitConfig();
    Eng::Task DelayedShow(AdBase* ad, bool open);
    Eng::Task Delay(float seconds, std::function<void()> job);
    void OnConfigReady();
    void DoInitMediationAds();
    void ShowBestBanner();
    bool CanShowBanner();

    // The event queue, shared with the adapters' handlers so a late event from a library thread
    // finds it closed instead of a destroyed orchestrator.
    struct EventQueue {
        std::mutex mutex;
        std::vector<Action> actions;
        std::atomic<bool> empty{true};
        bool closed = false;
    };
    std::shared_ptr<EventQueue> adEventsQueue = std::make_shared<EventQueue>();
    bool isAdInited_ = false;
    AdBannerPosition bannerPosition_ = AdBannerPosition::Bottom;
    int frameHook_ = 0;
    int pauseSlot_ = 0;
    Eng::Engine* engine_ = nullptr;
    std::mt19937 rng_;
    bool seeded_ = false;
    std::unique_ptr<Eng::TaskRunner> runner_;
    std::shared_ptr<AdSdk*> self_;
};

}  // namespace Kz
