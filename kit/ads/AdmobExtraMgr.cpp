/*
 * Requests and shows the extra AdMob placements beside AdSdk's own ads. Init loads or creates the
 * save record, works out the day since install and listens for AdSdk's mediation_inited event.
 * That event reads the remote record and sends the requests that the save record still allows.
 * Load answers and ad callbacks pass through the function from OnMain, which posts them to the
 * main loop. The show calls then check the loaded ad, AdsBlocked and a move under way; showing
 * turns AdSdk's resume ads off, and the close or failure handler turns them on again.
 */
#include "kit/ads/AdmobExtraMgr.h"

#include <algorithm>
#include <climits>

#include "engine/Context.h"
#include "engine/Task.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/MsgDefine.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/MainLoop.h"
#include "services/MobileAds.h"
#include "services/WallClock.h"

namespace Kz {

namespace {

const char* Flag(bool b) { return b ? "True" : "False"; }

void Debug(const std::string& text) { KzLog::Debug(AdmobExtraMgr::TAG, text); }
void Error(const std::string& text) { KzLog::Error(AdmobExtraMgr::TAG, text); }

std::string ResponseText(const Svc::ResponseInfo& r) {
    return "ResponseId: " + r.responseId + ", MediationAdapter: " + r.mediationAdapterClassName;
}

// Day 0 becomes "1", so its events read extra_inti1_loaded and extra_inti1_show. The sum is done
// in 64 bits because dayFromInstall can be clamped to INT32_MAX, where adding 1 would overflow.
std::string DayLabel(std::int32_t day) { return std::to_string(static_cast<std::int64_t>(day) + 1); }

}  // namespace

AdmobExtraMgr::AdmobExtraMgr() : runner_(std::make_unique<Eng::TaskRunner>()) {
    // Made first, so they outlive this manager and its listener can be removed at the end.
    Broadcaster::Instance();
    Svc::Loop();
}

AdmobExtraMgr::~AdmobExtraMgr() {
    // Dropping alive_ first makes jobs still queued on the main loop do nothing. The runner goes
    // next, ending a waiting ShowWhenStill before the ad it holds is destroyed.
    alive_.reset();
    runner_.reset();
    if (listener_) Broadcaster::RemoveListener(MsgDefine::MESSAGE_ADSDK_EVENT, listener_);
    if (interstitialAd) interstitialAd->Destroy();
    if (openAd) openAd->Destroy();
}

AdmobExtraMgr& AdmobExtraMgr::Instance() { return Eng::Single<AdmobExtraMgr>(); }

// The returned function carries its own poster and a weak reference, so library callbacks can keep
// it longer than this manager lives. The check is made when the job runs, not when it is posted: a
// job queued before the destructor and run after it is dropped, which is why jobs may capture a
// plain `this`.
std::function<void(std::function<void()>)> AdmobExtraMgr::OnMain() {
    return [poster = Svc::Loop().GetPoster(), alive = std::weak_ptr<int>(alive_)](std::function<void()> job) {
        poster.Post([alive, job = std::move(job)] {
            if (!alive.expired()) job();
        });
    };
}

void AdmobExtraMgr::Event(const std::string& name) {
    AnalyticsManager::Instance().OnEvent(name, AnalyticsManager::Mode::Firebase);
}

// ---- start-up ----

void AdmobExtraMgr::Init() {
    if (inited_) return;
    inited_ = true;
    config = AdmobExtraConfig{};
    if (std::optional<AdmobExtraSave> stored = AdmobExtraSave::Load()) {
        save = *stored;
    } else {
        // A player who had played before this record existed never gets these placements.
        const std::int32_t played = playTimeCallback ? playTimeCallback() : 0;
        save = AdmobExtraSave{};
        save.FirstLogin = Svc::Clock().NowSeconds();
        // Both flags are true only when no game has been played. Without a playTimeCallback the
        // count is 0, so the player counts as new.
        save.NewUser = save.SpOnceRequest = played == 0;
        save.Save();
    }
    // The difference is between calendar dates, not spans of 24 hours: a first login at 23:50
    // makes 00:10 the next morning day 1. A clock set back before the first login gives a negative
    // day, for which DayUnit returns an empty unit.
    const std::int64_t days =
        Svc::Clock().Today().DayNumber() - Svc::WallClock::LocalDateOf(save.FirstLogin).DayNumber();
    dayFromInstall = static_cast<std::int32_t>(std::clamp<std::int64_t>(days, INT32_MIN, INT32_MAX));
    // Registered only after `save` and dayFromInstall are set, because the handler reads both.
    listener_ = Broadcaster::AddListener<AdBase*, AdEvent>(
        MsgDefine::MESSAGE_ADSDK_EVENT, [this](AdBase* ad, AdEvent e) { OnAdSdkEvent(ad, e); });
    Debug("AdmobExtraMgr Init! dayFromInstall:" + std::to_string(dayFromInstall));
    // The mediation library may already be up when the host starts this late.
    if (AdSdk::Instance().isRequestAd) OnMediationInited();
}

void AdmobExtraMgr::OnAdSdkEvent(AdBase*, AdEvent adEvent) {
    if (adEvent == AdEvent::mediation_inited) OnMediationInited();
}

void AdmobExtraMgr::OnMediationInited() {
    // The library starts once a run; a second adapter's report of it asks for nothing more.
    if (mediationSeen_ || !save.NewUser) return;
    mediationSeen_ = true;
    Event("extra_sdk_inited");
    ReadRemoteConfig();
    // First start: the day-0 interstitial and the splash ad are requested together. The flag is
    // cleared and saved even when SpISOnceOn is off, so switching it on later does not bring these
    // first-start requests back.
    if (save.SpOnceRequest) {
        Debug(std::string("AdmobExtraMgr RequestOnceAd:") + Flag(config.SpISOnceOn));
        if (config.SpISOnceOn) {
            // Set before the request, which copies it as the day its loaded event will report.
            intLoadedDay_ = dayFromInstall;
            RequestInterstitial(config.ISOnce);
            RequestSplashAd(config.SpOnce);
        }
        save.SpOnceRequest = false;
        save.Save();
        return;
    }
    Debug(std::string("AdmobExtraMgr RequestDayIntiAd:") + Flag(config.ISOnceDayOn));
    // Day 0 is left out because its unit belongs to the first-start branch above. DayRequested
    // stops a second launch on the same day from asking again.
    if (!config.ISOnceDayOn || dayFromInstall == 0 || save.DayRequested(dayFromInstall)) return;
    const std::string unit = config.DayUnit(dayFromInstall);
    intLoadedDay_ = dayFromInstall;
    RequestInterstitial(unit);
    // From day 6 on the unit is empty: RequestInterstitial logs an error and returns, and the day
    // is not recorded as requested.
    if (!unit.empty()) save.AddDay(dayFromInstall);
    save.Save();
}

// An empty or unreadable value leaves `config` as it was, while a valid record replaces it whole.
// A record of just {"SpISOnceOn": true} therefore clears the built-in units, and
// RequestInterstitial then refuses the empty ISOnce.
void AdmobExtraMgr::ReadRemoteConfig() {
    const std::string text = AdConfig::Instance().StringValue(kRemoteKey, "");
    Debug("AdmobExtraMgr configStr:" + text);
    if (text.empty()) return;
    std::string why;
    if (std::optional<AdmobExtraConfig> remote = AdmobExtraConfig::Parse(text, &why))
        config = *remote;
    else
        Error("AdmobExtraMgr config error: " + why + "; keeping the units it had");
}

// Reads the remote record again on each call, so the answer follows its current value; the units
// and other switches in `config` may change with it.
bool AdmobExtraMgr::SpISOnceOn() {
    ReadRemoteConfig();
    return config.SpISOnceOn;
}

// ---- interstitial ----

void AdmobExtraMgr::RequestInterstitial(const std::string& unitId) {
    Debug("AdmobExtraMgr RequestInterstitial");
    if (unitId.empty()) {
        Error("AdmobExtraMgr RequestInterstitial Error. unitId is empty!");
        return;
    }
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
    Debug("AdmobExtraMgr RequestInterstitial unitId: " + unitId);
    requestedUnits.push_back(unitId);
    const std::int32_t day = intLoadedDay_;
    // Each request takes a new number and its answer carries it back. If request 1 is answered
    // after request 2 was sent, 1 no longer equals intiGeneration_ and the answer is ignored. The
    // day is copied for the same reason: intLoadedDay_ may have moved on by then.
    const std::uint64_t generation = ++intiGeneration_;
    auto onMain = OnMain();
    Svc::InterstitialAd::Load(unitId, Svc::AdRequest{},
                              [this, onMain, day, generation](std::shared_ptr<Svc::InterstitialAd> ad, std::optional<Svc::AdError> error) {
                                  onMain([this, ad, error, day, generation] {
                                      // Only the newest request's first answer counts.
                                      if (generation != intiGeneration_ || (ad && ad == interstitialAd)) return;
                                      if (!ad || error) {
                                          Error("AdmobExtraMgr RequestInterstitial ad failed to load an ad with error : " +
                                                (error ? error->ToString() : std::string("no ad")));
                                          return;
                                      }
                                      // The test above has already turned away an ad equal to the
                                      // one held; without it, the same ad reported twice would be
                                      // destroyed here and then stored again.
                                      if (interstitialAd) interstitialAd->Destroy();
                                      Debug("AdmobExtraMgr RequestInterstitial ad loaded intLoadedDay : " + DayLabel(day) +
                                            " with response : " + ResponseText(ad->GetResponseInfo()));
                                      interstitialAd = ad;
                                      HookInterstitial(ad);
                                      Event("extra_inti" + DayLabel(day) + "_loaded");
                                  });
                              });
}

// The handlers capture `this` and the posting function but not `ad`, so the ad does not own a
// reference to itself through its own callbacks.
void AdmobExtraMgr::HookInterstitial(const std::shared_ptr<Svc::InterstitialAd>& ad) {
    auto onMain = OnMain();
    ad->OnAdFullScreenContentOpened = [this, onMain] {
        onMain([this] {
            if (intiOpenCallack) intiOpenCallack();
            save.Save();
            Debug("AdmobExtraMgr Interstitial ad full screen content opened.");
        });
    };
    ad->OnAdFullScreenContentClosed = [this, onMain] {
        onMain([this] {
            if (intiCloseCallback) intiCloseCallback();
            AdSdk::Instance().SetShowResumeAdState(true);
            Debug("AdmobExtraMgr Interstitial ad full screen content closed.");
        });
    };
    ad->OnAdPaid = [onMain](Svc::AdValue v) {
        onMain([v] {
            Debug("AdmobExtraMgr Interstitial ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".");
        });
    };
    ad->OnAdImpressionRecorded = [onMain] { onMain([] { Debug("AdmobExtraMgr Interstitial ad recorded an impression."); }); };
    ad->OnAdClicked = [onMain] { onMain([] { Debug("AdmobExtraMgr Interstitial ad was clicked."); }); };
    // Show turned resume ads off before opening, so a failed opening has to turn them on again
    // just as a close does.
    ad->OnAdFullScreenContentFailed = [onMain](Svc::AdError e) {
        onMain([e] {
            AdSdk::Instance().SetShowResumeAdState(true);
            Error("AdmobExtraMgr Interstitial ad failed to open full screen content with error : " + e.ToString());
        });
    };
}

// The day switch also governs the first-start interstitial, although that one was requested under
// SpISOnceOn.
bool AdmobExtraMgr::IsInterstitialAdAvailable() const {
    return config.ISOnceDayOn && interstitialAd && interstitialAd->CanShowAd();
}

bool AdmobExtraMgr::HeldBack() const { return AdSdk::Instance().AdsBlocked(); }

bool AdmobExtraMgr::MoveUnderway() const {
    const auto& underway = AdSdk::Instance().isMoveUnderwayCallback;
    return underway && underway();
}

// The open callback also runs, at once, when no ad can be shown, so a caller can continue from it
// either way; the close callback runs only after a real close.
void AdmobExtraMgr::ShowInterstitial(std::function<void()> openCallback, std::function<void()> closeCallback) {
    intiOpenCallack = std::move(openCallback);
    intiCloseCallback = std::move(closeCallback);
    if (!showPending_ && IsInterstitialAdAvailable() && !HeldBack()) {
        // A full-screen ad never covers a move: it waits for the pointer to let go and the cards to land.
        if (MoveUnderway()) {
            showPending_ = true;
            runner_->Start(ShowWhenStill(interstitialAd));
        } else {
            Show(interstitialAd);
        }
        return;
    }
    if (intiOpenCallack) intiOpenCallack();
}

// The ad is taken by value so that the coroutine keeps it alive across frames. Every condition is
// tested again after the wait, because meanwhile a new request may have replaced the ad or ads may
// have become blocked; the open callback then runs instead.
Eng::Task AdmobExtraMgr::ShowWhenStill(std::shared_ptr<Svc::InterstitialAd> ad) {
    while (MoveUnderway()) co_await Eng::NextFrame();
    showPending_ = false;
    if (ad == interstitialAd && IsInterstitialAdAvailable() && !HeldBack())
        Show(ad);
    else if (intiOpenCallack)
        intiOpenCallack();
}

void AdmobExtraMgr::Show(const std::shared_ptr<Svc::InterstitialAd>& ad) {
    Event("extra_inti" + DayLabel(intLoadedDay_) + "_show");
    AdSdk::Instance().SetShowResumeAdState(false);
    ad->Show();
}

// ---- splash ----

void AdmobExtraMgr::RequestSplashAd(const std::string& unitId) {
    splashAdLoadFaild = false;
    if (unitId.empty()) {
        splashAdLoadFaild = true;
        Error("AdmobExtraMgr RequestSplashAd Error. unitId is empty!");
        return;
    }
    // With the switch off nothing is requested and splashAdLoadFaild stays false; it turns true
    // for an empty unit or a failed load.
    if (!config.SpISOnceOn) return;
    splashStartMs_ = Svc::Clock().NowMs();
    Debug("AdmobExtraMgr RequestSplashAd: " + unitId);
    requestedUnits.push_back(unitId);
    if (openAd) openAd->Destroy();
    openAd.reset();
    auto onMain = OnMain();
    Svc::AppOpenAd::Load(unitId, Svc::AdRequest{}, [this, onMain](std::shared_ptr<Svc::AppOpenAd> ad, std::optional<Svc::AdError> error) {
        onMain([this, ad, error] {
            if (!ad || error) {
                splashAdLoadFaild = true;
                Error("AdmobExtraMgr SplashAd LoadFaild.");
                return;
            }
            // The wall clock can be set back during the load, so a negative time counts as 0.
            // Seconds are rounded down: 2500 ms gives 2. ShowSplashAd compares this figure with
            // kSplashMaxLoadSeconds.
            const std::int64_t ms = std::max<std::int64_t>(0, Svc::Clock().NowMs() - splashStartMs_);
            loadSpSeconds = static_cast<std::int32_t>(std::min<std::int64_t>(ms / 1000, INT32_MAX));
            Debug("AdmobExtraMgr SplashAd Loaded sec:" + std::to_string(loadSpSeconds));
            if (openAd) openAd->Destroy();
            openAd = ad;
            Event("extra_openad_loaded");
            HookSplash(ad);
        });
    });
}

void AdmobExtraMgr::HookSplash(const std::shared_ptr<Svc::AppOpenAd>& ad) {
    auto onMain = OnMain();
    ad->OnAdPaid = [onMain](Svc::AdValue v) {
        onMain([v] { Debug("AdmobExtraMgr App open ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + "."); });
    };
    ad->OnAdImpressionRecorded = [onMain] { onMain([] { Debug("AdmobExtraMgr App open ad recorded an impression."); }); };
    ad->OnAdClicked = [onMain] { onMain([] { Debug("AdmobExtraMgr App open ad was clicked."); }); };
    ad->OnAdFullScreenContentOpened = [this, onMain] {
        onMain([this] {
            Debug("AdmobExtraMgr App open ad full screen content opened.");
            if (splashAdOpenCallback) splashAdOpenCallback();
        });
    };
    ad->OnAdFullScreenContentClosed = [this, onMain] {
        onMain([this] {
            Debug("AdmobExtraMgr App open ad full screen content closed.");
            AdSdk::Instance().SetShowResumeAdState(true);
            if (splashAdCloseCallback) splashAdCloseCallback();
        });
    };
    // A failed opening runs the close callback too, so the caller continues whether the ad was
    // closed or never appeared.
    ad->OnAdFullScreenContentFailed = [this, onMain](Svc::AdError e) {
        onMain([this, e] {
            Error("AdmobExtraMgr App open ad failed to open full screen content with error : " + e.ToString());
            AdSdk::Instance().SetShowResumeAdState(true);
            if (splashAdCloseCallback) splashAdCloseCallback();
        });
    };
}

bool AdmobExtraMgr::IsSplashAdAvailable() const { return openAd && openAd->CanShowAd(); }

// Unlike ShowInterstitial, this does not wait for a move to end: a move under way, a block or a
// load that took too long makes it give up and run the close callback at once. The callbacks are
// stored before the show because the ad's handlers read them later.
void AdmobExtraMgr::ShowSplashAd(std::function<void()> openCallback, std::function<void()> closeCallback) {
    splashAdOpenCallback = std::move(openCallback);
    splashAdCloseCallback = std::move(closeCallback);
    Debug("AdmobExtraMgr ShowSplashAd.");
    if (config.SpISOnceOn && IsSplashAdAvailable() && loadSpSeconds < kSplashMaxLoadSeconds && !HeldBack() &&
        !MoveUnderway()) {
        Debug("AdmobExtraMgr ShowSplashAd Showing app open ad.");
        AdSdk::Instance().SetShowResumeAdState(false);
        openAd->Show();
        Event("extra_openad_show");
        save.SpOnceShow = true;
        save.Save();
        return;
    }
    Error("AdmobExtraMgr ShowSplashAd App open ad is not ready yet.");
    if (splashAdCloseCallback) splashAdCloseCallback();
}

}  // namespace Kz
