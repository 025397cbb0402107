#pragma once
// AdmobExtraMgr serves a few AdMob units outside the orchestrator's rotation, only to players who
// installed the app fresh: an interstitial (and an optional app-open "splash" ad) in the very first
// start, then one interstitial on each of the following days (1 to 5), each day with its own unit.
// It talks to the mobile-ads library directly. The game shows its interstitial in preference to
// the mediated one when it is ready.
//
// Init (once, from the loading screen) reads or makes the record (AdmobExtraSave): a record made
// before the player's first game marks a new user for good. Days since install are counted on the
// local calendar dates of the kit's wall clock. The requests are made when the mediation library
// reports "mediation_inited" (once a run), after the remote "admob_extra_config" is read; a
// malformed one is logged and the built-in units stay. Loads that fail are not retried.
//
// A full-screen ad here keeps the orchestrator's rules: none opens while the host says a move is
// under way (it waits for the move's end), and none while "ad_after_rate" holds ads back or ads are
// removed. Its events go to the Firebase analytics backend only.
//
// One per context (Instance()), kept for the whole run. Main thread only: the library's callbacks,
// whatever thread raises them, are brought to the main loop before they touch anything.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ads/AdEvent.h"
#include "kit/ads/AdmobExtraConfig.h"
#include "kit/ads/AdmobExtraSave.h"

namespace Eng { class Task; class TaskRunner; }
namespace Svc { class AppOpenAd; class InterstitialAd; class FullScreenAd; }

namespace Kz {

class AdBase;

class AdmobExtraMgr {
public:
    static constexpr const char* TAG = "[Kz.Ads]";
    static constexpr const char* kRemoteKey = "admob_extra_config";
    // A splash ad that took this long to load is not shown.
    static constexpr double kSplashMaxLoadSeconds = 9;

    AdmobExtraMgr();
    ~AdmobExtraMgr();
    AdmobExtraMgr(const AdmobExtraMgr&) = delete;
    AdmobExtraMgr& operator=(const AdmobExtraMgr&) = delete;

    static AdmobExtraMgr& Instance();

    // Once; later calls do nothing.
    void Init();
    bool Inited() const { return inited_; }

    // Shows the day's interstitial when it is on and can be shown; otherwise calls openCallback.
    void ShowInterstitial(std::function<void()> openCallback, std::function<void()> closeCallback);
    // Shows the splash ad when it is on, ready and loaded within kSplashMaxLoadSeconds; otherwise
    // calls closeCallback.
    void ShowSplashAd(std::function<void()> openCallback, std::function<void()> closeCallback);
    // Re-reads the remote configuration, then answers the first-start switch.
    bool SpISOnceOn();
    bool IsSpOnceRequest() const { return save.SpOnceRequest; }

    bool IsSplashAdAvailable() const;
    bool IsSplashAdLoadFaild() const { return splashAdLoadFaild; }
    // The interstitial is loaded, not shown, not expired, and the daily switch is on.
    bool IsInterstitialAdAvailable() const;
    std::int32_t LoadingMaxSeconds() const { return config.LoadingMaxSeconds; }

    // ---- fields ----
    std::shared_ptr<Svc::AppOpenAd> openAd;
    std::shared_ptr<Svc::InterstitialAd> interstitialAd;
    AdmobExtraConfig config;
    AdmobExtraSave save;
    std::int32_t loadSpSeconds = 0;
    std::int32_t dayFromInstall = 0;
    bool splashAdLoadFaild = false;
    std::function<void()> splashAdOpenCallback;
    std::function<void()> splashAdCloseCallback;
    std::function<void()> intiOpenCallack;
    std::function<void()> intiCloseCallback;

    // Set by the host before Init: how many games the player has started (0 when unset).
    std::function<std::int32_t()> playTimeCallback;

    // The units requested this run, in order (for dumps and tests).
    std::vector<std::string> requestedUnits;

    // ---- steps, public for the host's tests ----
    void OnAdSdkEvent(AdBase* ad, AdEvent adEvent);
    void OnMediationInited();
    // Copies the remote record into `config` when there is a valid one.
    void ReadRemoteConfig();
    void RequestInterstitial(const std::string& unitId);
    void RequestSplashAd(const std::string& unitId);

private:
    bool HeldBack() const;
    bool MoveUnderway() const;
    Eng::Task ShowWhenStill(std::shared_ptr<Svc::InterstitialAd> ad);
    void Show(const std::shared_ptr<Svc::InterstitialAd>& ad);
    void HookInterstitial(const std::shared_ptr<Svc::InterstitialAd>& ad);
    void HookSplash(const std::shared_ptr<Svc::AppOpenAd>& ad);
    // Runs `job` on the main loop while this manager lives.
    std::function<void(std::function<void()>)> OnMain();
    static void Event(const std::string& name);

    bool inited_ = false;
    bool mediationSeen_ = false;
    bool showPending_ = false;
    std::int32_t intLoadedDay_ = 0;
    std::int64_t splashStartMs_ = 0;
    std::uint64_t intiGeneration_ = 0;
    std::uint64_t listener_ = 0;
    std::unique_ptr<Eng::TaskRunner> runner_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kz
