/*
 * Loads, shows and replaces AdMob ads in five formats, turning the library's callbacks into
 * AdEvents, saved values and broadcasts. A request arrives through AdBase, reaches an OnRequest
 * hook and takes a new generation number for its slot. A full-screen answer then either fills the
 * slot's ad field and gets its handlers from Hook, or goes to Retry, which comes back later
 * through the public request. Closing a full-screen ad, or failing to show it, starts the next
 * load. The banner follows the same retry path but tells its events apart by the view they belong
 * to.
 */
#include "kit/ads/AdAdmobM.h"

#include <bitset>

#include "engine/Task.h"
#include "kit/ads/AdConfig.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/MobileAds.h"
#include "services/WallClock.h"

namespace Kz {

namespace {

using E = AdEvent;

// What differs between the formats: log lines, events, and the fields each one uses.
struct SlotInfo {
    const char* requestLog;
    const char* emptyLog;
    const char* readyLog;
    E loaded, failed;
    const char* failLog;
    const char* retryLabel;
    const char* intervalLabel;
    const char* paidLog;
    const char* format;  // of the paid messages
    const char* impressionLog;
    E impression;
    const char* clickLog;
    E click;
    const char* openLog;
    E opened;
    const char* closeLog;
    E closed;
    const char* showFailLog;
    E showFailed;
    // Null for the banner, which has no load time to expire. LoadFullScreen writes through this
    // pointer, so the banner must not be loaded that way.
    std::int64_t AdmobSave::*loadedTime;
    std::int64_t AdmobSave::*lastValue;
    // Points at the AdBase counter of the format, so Retry and the load handlers can change the
    // right one without a switch on the slot.
    std::int32_t AdBase::*retry;
    std::int32_t AdBase::*interval;
    // The public request, with its switch and request event, not the OnRequest hook. Retry and
    // most reloads after a close go through it.
    void (AdBase::*request)();
    bool twice;  // the rewarded video applies the retry multiplier twice
};

// Indexed directly by Slot, so the rows must stay in the order banner, interstitial, video,
// rewarded interstitial, open. The handlers made in Hook keep references to these rows, which
// works because the table lives for the whole program. The banner's open, close and show-failed
// entries are only fillers, since it never passes through Hook.
const SlotInfo kInfo[] = {
    {"Banner-Request", "Banner-Request Error:banner id empty.", "Banner-Ready", E::banner_loaded, E::banner_failed,
     "Banner-LoadFailed:", ",bannerRetry:", ",bannerInterval:", "Banner-PaidEvent AdValue:", "banner",
     "Banner-OnAdImpressionRecorded", E::banner_show, "Banner-OnAdClicked", E::banner_click, "", E::banner_show, "",
     E::banner_show, "", E::banner_show, nullptr, &AdmobSave::bannerLastValue, &AdBase::bannerRetry,
     &AdBase::bannerInterval, &AdBase::RequestBanner, false},
    {"Inti-Request", "Inti-Request Error: id empty.", "Inti-Ready:", E::interstitial_loaded, E::interstitial_failed,
     "Inti-LoadFailed:", ",interstitialRetry:", ",interstitialInterval:", "Inti-PaidEvent AdValue:", "interstitial",
     "Inti-OnAdImpressionRecorded", E::interstitial_show_success, "Inti-OnAdClicked", E::interstitial_click,
     "Inti-Show", E::interstitial_opened, "Inti-AdClosed", E::interstitial_closed, "Inti-Show Failed:",
     E::interstitial_show_failed, &AdmobSave::intiLoadedTime, &AdmobSave::intiLastValue, &AdBase::interstitialRetry,
     &AdBase::interstitialInterval, &AdBase::RequestInterstitial, false},
    {"RewardVideo-Request", "RewardVideo-Request Error: id empty.", "RewardVideo-Ready:", E::rewardvideo_loaded,
     E::rewardvideo_failed, "RewardVideo-LoadFailed:", ", rewardVideoRetry:", ",rewardVideoInterval:",
     "RewardVideo-PaidEvent AdValue:", "reward_video", "RewardVideo-ShowSuccess", E::rewardvideo_show_success,
     "RewardVideo-AdClicked", E::rewardvideo_click, "RewardVideo-Show", E::rewardvideo_opened, "RewardVideo-Closed",
     E::rewardvideo_closed, "RewardVideo-Show Failed:", E::rewardvideo_show_failed, &AdmobSave::videoLoadedTime,
     &AdmobSave::videoLastValue, &AdBase::rewardVideoRetry, &AdBase::rewardVideoInterval, &AdBase::RequestVideo,
     true},
    {"RewardedInterstitialAd-Request", "RewardedInterstitialAd Error: id empty!", "RewardedInterstitialAd-Loaded:",
     E::reward_inti_loaded, E::reward_inti_failed, "RewardedInterstitialAd-LoadFailed:", ", rewardInterstitialRetry:",
     ",rewardInterstitialInterval:", "RewardedInterstitialAd-OnAdPaid:", "rewarded_inti",
     "RewardedInterstitialAd-OnAdImpressionRecorded", E::reward_inti_show_success, "RewardedInterstitialAd-Cliked",
     E::reward_inti_click, "RewardedInterstitialAd-Opened", E::reward_inti_opened, "RewardedInterstitialAd-Closed",
     E::reward_inti_closed, "RewardedInterstitialAd-Show Failed", E::reward_inti_show_failed,
     &AdmobSave::rewardedIntiLoadedTime, &AdmobSave::rewardedIntiValue, &AdBase::rewardInterstitialRetry,
     &AdBase::rewardInterstitialInterval, &AdBase::RequestRewardedInti, false},
    {"OpenAd-Request", "OpenAd-Request Error: id empty.", "OpenAd-Ready:", E::open_loaded, E::open_failed,
     "OpenAd-LoadFailed:", ", openRetry:", ",openInterval:", "OpenAd-OnAdPaid:", "open", "OpenAd-Impression",
     E::open_show_success, "OpenAd-Clicked", E::open_click, "OpenAd-Opened", E::open_opened, "OpenAd-Closed",
     E::open_closed, "OpenAd-Show Failed:", E::open_show_failed, &AdmobSave::openLoadedTime,
     &AdmobSave::openLastValue, &AdBase::openRetry, &AdBase::openInterval, &AdBase::RequestOpen, false},
};

}  // namespace

// Defined here and not in the header, because TaskRunner is only forward-declared there and
// unique_ptr needs the full type.
AdAdmobM::AdAdmobM() : runner_(std::make_unique<Eng::TaskRunner>()) {}

AdAdmobM::~AdAdmobM() {
    // Goes first: alive_ is the only strong owner, so from here on each callback that holds a weak
    // copy sees it expired, including one raised by the Destroy calls below.
    alive_.reset();
    // Ends pending retries and the one-frame wait before the ads go. Those jobs do not check
    // alive_ and rely on the runner ending with the adapter.
    runner_.reset();
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    if (rewardVideo) rewardVideo->Destroy();
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    if (openAd) openAd->Destroy();
}

std::string AdAdmobM::Now() { return std::to_string(Svc::Clock().NowSeconds()); }

// Written whether or not debugLog is set, unlike DebugLog, so a missing ad id shows up in every
// build.
void AdAdmobM::ErrorLog(const std::string& text) const { KzLog::Error(TAG, ToString() + " " + text); }

// The job is taken by value so that it is kept in the coroutine's own frame while the coroutine is
// suspended. With frame set, seconds is ignored.
Eng::Task AdAdmobM::Delay(float seconds, bool frame, std::function<void()> job) {
    if (frame)
        co_await Eng::NextFrame();
    else
        co_await Eng::Wait(seconds);
    job();
}

void AdAdmobM::After(float seconds, std::function<void()> job) { runner_->Start(Delay(seconds, false, std::move(job))); }

void AdAdmobM::NextFrame(std::function<void()> job) { runner_->Start(Delay(0, true, std::move(job))); }

// ---- start-up ----

void AdAdmobM::OnInit() {
    // Loaded before any request can be answered, since answers and paid events write their times
    // and values into it.
    saveData = AdmobSave::Load();
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    Svc::RequestConfiguration config;
    // The only place the list is read, so AddTestDevices has to be called before Init for its ids
    // to reach the library.
    if (!testDeviceIds.empty()) config.testDeviceIds = testDeviceIds;
    // Set before Initialize, so the configuration is in place before the first ad request.
    Svc::MobileAds::SetRequestConfiguration(config);
    std::weak_ptr<int> alive = alive_;
    Svc::MobileAds::Initialize([this, alive](const Svc::InitializationStatus& status) {
        if (alive.expired()) return;
        if (inited) return;  // the library's answer, once
        // Opens the way for SetMute and OpenAdInspector, and is set before the event so that a
        // listener can call them at once.
        inited = true;
        for (const auto& [name, adapter] : status)
            KzLog::Info(TAG, "Init...AdSdk Adapter: " + name +
                                 (adapter.state == Svc::AdapterStatus::Ready ? " is initialized." : " not ready."));
        SafeCallback(AdEvent::mediation_inited);
    });
}

void AdAdmobM::AddTestDevices(const std::vector<std::string>& deviceIds) {
    if (deviceIds.empty()) return;
    // Appends to earlier calls and does not remove duplicates.
    testDeviceIds.insert(testDeviceIds.end(), deviceIds.begin(), deviceIds.end());
}

// Generations start at 1, because a request increments before it loads, so 0 in answered_ means
// nothing answered yet. If requests 1 and 2 are both out, the answer to 1 is refused because
// generation_ is 2; the first answer to 2 is taken, and a second one is refused because answered_
// is already 2.
bool AdAdmobM::TakeAnswer(Slot slot, std::uint64_t generation) {
    if (generation != generation_[slot] || answered_[slot] == generation) return false;
    answered_[slot] = generation;
    return true;
}

void AdAdmobM::Retry(Slot slot, const std::string& message) {
    const SlotInfo& s = kInfo[slot];
    std::int32_t& count = this->*(s.retry);
    std::int32_t& interval = this->*(s.interval);
    // Stops at the maximum, because overflowing a signed integer is undefined.
    if (count < INT32_MAX) ++count;
    // The result is stored and becomes the base of the next step, so the waits compound. Starting
    // from 10 seconds, failures one to four give 10, 20, 60 and 240, unless the cap in
    // GetRetryInterval is reached first. A successful load puts both values back.
    interval = GetRetryInterval(count, interval);
    DebugLog(s.failLog + message + s.retryLabel + std::to_string(count) + s.intervalLabel + std::to_string(interval));
    // Checked after counting and logging, so the failure that ends the retries is still recorded.
    if (!CanRetryReq(count)) return;
    // The second multiplication affects only this wait and is not stored. At the third failure
    // with a stored interval of 60, the video waits 180 seconds where the other formats wait 60.
    const std::int32_t delay = s.twice ? GetRetryInterval(count, interval) : interval;
    // A newer request made meanwhile (a close, an expiry, a turn of the screen) makes this one moot.
    const std::uint64_t generation = generation_[slot];
    const auto request = s.request;
    After(static_cast<float>(delay), [this, slot, generation, request] {
        if (generation_[slot] == generation) (this->*request)();
    });
}

// ---- banner ----

AdAdmobM::BannerSize AdAdmobM::NextBannerSize() const {
    if (AdConfig::Instance().bannerType == AdConfig::BANNER_TYPE_STANDARD) return {320, 50, false};
    // The test of isLandscape itself comes first, because calling an empty std::function throws.
    const Svc::AdSize s = Svc::AdSize::AnchoredAdaptive(isLandscape && isLandscape(), Svc::AdSize::kFullWidth);
    return {s.width, s.height, true};
}

void AdAdmobM::OnRequestBanner() {
    const SlotInfo& s = kInfo[kBanner];
    DebugLog(s.requestLog);
    // Leaves before anything is touched, so a banner already held stays as it was.
    if (idBanner.empty()) {
        ErrorLog(s.emptyLog);
        return;
    }
    if (bannerView) bannerView->Destroy();
    bannerLoaded = false;
    const BannerSize size = NextBannerSize();
    // Custom is created at the bottom, and ShowBanner moves it to bannerPosX and bannerPosY.
    auto view = Svc::BannerView::Create(idBanner, Svc::AdSize{size.width, size.height, size.adaptive},
                                        bannerPosition == AdBannerPosition::Top ? Svc::AdPosition::Top
                                                                                : Svc::AdPosition::Bottom);
    bannerView = view;
    // The library shows a new banner as soon as it loads; it stays hidden until asked for, so it
    // records no impression behind the orchestrator's back.
    if (!bannerShown_) view->Hide();
    // Only cancels a retry still waiting from an earlier failure. Banner answers are not checked
    // with TakeAnswer, since one view can report several loads.
    ++generation_[kBanner];
    std::weak_ptr<int> alive = alive_;
    // A raw pointer, because a shared one held by the view's own handlers would keep the view
    // alive in a cycle. It is used only after ours() has found it equal to the view still held.
    Svc::BannerView* raw = view.get();
    // Events of a banner that has been replaced are not ours any more.
    auto ours = [this, alive, raw] { return !alive.expired() && bannerView.get() == raw; };
    view->OnBannerAdLoaded = [this, ours] {
        if (!ours()) return;
        DebugLog(kInfo[kBanner].readyLog);
        // A later failure starts counting from one again, with the configured interval.
        bannerRetry = 0;
        bannerInterval = retryInterval;
        bannerLoaded = true;
        // Shown only when the orchestrator asks; a reload of a banner on screen stays on screen.
        if (!bannerShown_) bannerView->Hide();
        SafeCallback(AdEvent::banner_loaded);
    };
    view->OnBannerAdLoadFailed = [this, ours](Svc::AdError e) {
        if (!ours()) return;
        // ShowBanner does nothing from here until a load succeeds. The failed view stays in place,
        // and the retried request replaces it.
        bannerLoaded = false;
        SafeCallback(AdEvent::banner_failed);
        Retry(kBanner, e.message);
    };
    view->OnAdPaid = [this, ours, raw](Svc::AdValue v) {
        if (!ours()) return;
        DebugLog(kInfo[kBanner].paidLog + std::to_string(v.valueMicros));
        SendPaidMsgEvent(v, raw->GetResponseInfo(), "banner");
        // Kept in whole currency units in an integer field: 1,500,000 micros is stored as 1, and
        // the fraction is dropped. The broadcast above carries the full micros.
        saveData.bannerLastValue = v.valueMicros / ValuePrecision;
    };
    view->OnAdImpressionRecorded = [this, ours] {
        if (!ours()) return;
        DebugLog("Banner-OnAdImpressionRecorded");
        SafeCallback(AdEvent::banner_show);
    };
    view->OnAdClicked = [this, ours] {
        if (!ours()) return;
        DebugLog("Banner-OnAdClicked");
        SafeCallback(AdEvent::banner_click);
    };
    view->OnAdFullScreenContentOpened = [this, ours] {
        if (ours()) DebugLog("Banner-OnAdFullScreenContentOpened");
    };
    view->OnAdFullScreenContentClosed = [this, ours] {
        if (ours()) DebugLog("Banner-OnAdFullScreenContentClosed");
    };
    // Comes after all handlers are set, so that an early answer is not lost.
    view->LoadAd(Svc::AdRequest{});
}

void AdAdmobM::ShowBanner() {
    // A call before the banner has loaded is dropped, not remembered, so the caller has to ask
    // again after banner_loaded.
    if (!bannerLoaded || !bannerView) return;
    switch (bannerPosition) {
        case AdBannerPosition::Top: bannerView->SetPosition(Svc::AdPosition::Top); break;
        case AdBannerPosition::Bottom: bannerView->SetPosition(Svc::AdPosition::Bottom); break;
        case AdBannerPosition::Custom: bannerView->SetPosition(bannerPosX, bannerPosY); break;
    }
    // Remembered beyond this view: a banner requested later skips its Hide calls and takes over
    // the place on screen.
    bannerShown_ = true;
    bannerView->Show();
}

void AdAdmobM::HideBanner() {
    // Cleared even when there is no view, so that a banner still to come stays hidden.
    bannerShown_ = false;
    if (bannerView) bannerView->Hide();
}

// ---- full-screen formats ----

template <class Ad>
void AdAdmobM::LoadFullScreen(Slot slot, const std::string& id, std::shared_ptr<Ad> AdAdmobM::*field) {
    const SlotInfo& s = kInfo[slot];
    DebugLog(s.requestLog);
    // An empty id leaves the held ad and the generation alone, so an answer still on its way is
    // accepted as before.
    if (id.empty()) {
        ErrorLog(s.emptyLog);
        return;
    }
    // The old ad goes before the new one is asked for, even if it could still be shown. Until the
    // answer comes, the format counts as not loaded.
    if (auto& current = this->*field) {
        current->Destroy();
        current.reset();
    }
    // From this line on, answers to older loads of the slot and waiting retries no longer match.
    const std::uint64_t generation = ++generation_[slot];
    std::weak_ptr<int> alive = alive_;
    Ad::Load(id, Svc::AdRequest{}, [this, alive, generation, slot, field](std::shared_ptr<Ad> ad, std::optional<Svc::AdError> error) {
        if (alive.expired()) return;
        // Has to come before TakeAnswer, which would refuse the repeat and lead to destroying the
        // very ad now held.
        if (ad && ad == this->*field) return;  // the same answer again
        if (!TakeAnswer(slot, generation)) {
            // Late or repeated: a newer request owns the slot.
            if (ad) ad->Destroy();
            return;
        }
        const SlotInfo& info = kInfo[slot];
        // An error counts as a failure even when an ad comes with it, and no ad counts as one even
        // without an error.
        if (!ad || error) {
            SafeCallback(info.failed);
            Retry(slot, error ? error->message : std::string("no ad"));
            return;
        }
        this->*field = ad;
        // OnPause compares this time with the expiry hours when the app comes back.
        saveData.*(info.loadedTime) = Svc::Clock().NowSeconds();
        DebugLog(info.readyLog + Now());
        this->*(info.retry) = 0;
        this->*(info.interval) = retryInterval;
        // Handlers go on before the loaded event, because a listener may show the ad straight from
        // that event and its first events would be missed.
        Hook(ad, slot);
        SafeCallback(info.loaded);
    });
}

void AdAdmobM::Hook(const std::shared_ptr<Svc::FullScreenAd>& ad, Slot slot) {
    std::weak_ptr<int> alive = alive_;
    // Weak, because the handler is stored in the ad itself and a strong pointer would keep the ad
    // alive for good.
    std::weak_ptr<Svc::FullScreenAd> weak = ad;
    // Each of an ad's events counts once, however often the library reports it.
    auto seen = std::make_shared<std::bitset<6>>();
    // Copies of this lambda share one bitset through the pointer, with bits 0 to 5 for the six
    // handlers below. Another ad gets its own set, so a reload starts afresh.
    auto once = [alive, seen](int bit) {
        if (alive.expired() || seen->test(bit)) return false;
        seen->set(bit);
        return true;
    };
    const SlotInfo& s = kInfo[slot];
    ad->OnAdPaid = [this, once, weak, &s](Svc::AdValue v) {
        if (!once(0)) return;
        DebugLog(s.paidLog + std::to_string(v.valueMicros));
        std::optional<Svc::ResponseInfo> response;
        // If the ad is already gone the response stays empty, and the payment is still broadcast,
        // with empty source names.
        if (auto a = weak.lock()) response = a->GetResponseInfo();
        SendPaidMsgEvent(v, response, s.format);
        saveData.*(s.lastValue) = v.valueMicros / ValuePrecision;
    };
    ad->OnAdImpressionRecorded = [this, once, &s] {
        if (!once(1)) return;
        DebugLog(s.impressionLog);
        SafeCallback(s.impression);
    };
    ad->OnAdClicked = [this, once, &s] {
        if (!once(2)) return;
        DebugLog(s.clickLog);
        SafeCallback(s.click);
    };
    ad->OnAdFullScreenContentOpened = [this, once, slot, &s] {
        if (!once(3)) return;
        // Clears what an earlier show left behind, so that only a reward from this show counts at
        // the close.
        if (slot == kVideo) getVideoReward = false;
        DebugLog(s.openLog);
        SafeCallback(s.opened);
    };
    ad->OnAdFullScreenContentClosed = [this, once, slot, &s] {
        if (!once(4)) return;
        switch (slot) {
            case kVideo:
                // A reward reported at the same moment as the close comes in first.
                NextFrame([this] { OnVideoClosed(); });
                break;
            case kRInti:
                DebugLog(s.closeLog);
                // Dropped before the closed event, so a listener asking IsRewardedIntiLoaded gets
                // false and cannot show the used ad again.
                if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
                rewardedInterstitialAd.reset();
                getIntiReward = false;
                SafeCallback(s.closed);
                LoadRewardedInti();
                break;
            // Interstitial and open ads. The used ad is still held during the closed event, and
            // LoadFullScreen destroys it when the new request goes through.
            default:
                DebugLog(s.closeLog);
                SafeCallback(s.closed);
                (this->*(s.request))();
                break;
        }
    };
    // A failed show does not go through Retry: the next load is requested at once, and the retry
    // count stays unchanged.
    ad->OnAdFullScreenContentFailed = [this, once, slot, &s](Svc::AdError e) {
        if (!once(5)) return;
        switch (slot) {
            // No wait for the next frame as after a close, since this path reports no reward.
            case kVideo:
                DebugLog(s.showFailLog + e.message);
                if (rewardVideo) rewardVideo->Destroy();
                rewardVideo.reset();
                SafeCallback(s.showFailed);
                RequestVideo();
                break;
            case kRInti:
                DebugLog(s.showFailLog);
                if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
                rewardedInterstitialAd.reset();
                getIntiReward = false;
                SafeCallback(s.showFailed);
                LoadRewardedInti();
                break;
            default:
                DebugLog(s.showFailLog + e.message);
                SafeCallback(s.showFailed);
                (this->*(s.request))();
                break;
        }
    };
}

// Runs one frame after the library's close. The finished event goes out before the closed one, so
// a listener knows of the reward by the time it handles the close. The ad is destroyed only after
// both events, and the next request goes through the switch.
void AdAdmobM::OnVideoClosed() {
    DebugLog(kInfo[kVideo].closeLog);
    if (getVideoReward) {
        SafeCallback(AdEvent::rewardvideo_finished);
        getVideoReward = false;
    }
    SafeCallback(AdEvent::rewardvideo_closed);
    if (rewardVideo) rewardVideo->Destroy();
    rewardVideo.reset();
    RequestVideo();
}

void AdAdmobM::OnRequestInterstitial() { LoadFullScreen(kInti, idInterstitail, &AdAdmobM::interstitial); }
void AdAdmobM::OnRequestVideo() { LoadFullScreen(kVideo, idVideo, &AdAdmobM::rewardVideo); }
void AdAdmobM::OnRequestRewardedInti() { LoadRewardedInti(); }
void AdAdmobM::OnRequestOpen() { LoadFullScreen(kOpen, idOpen, &AdAdmobM::openAd); }
// Shared by the OnRequest hook and the handlers in Hook, which reload through it directly.
void AdAdmobM::LoadRewardedInti() { LoadFullScreen(kRInti, idRewardedInti, &AdAdmobM::rewardedInterstitialAd); }

// Asks the library each time instead of keeping a flag as the banner does, so an ad it no longer
// considers showable counts as not loaded.
bool AdAdmobM::IsInterstitalLoaded() const { return interstitial && interstitial->CanShowAd(); }
bool AdAdmobM::IsVideoLoaded() const { return rewardVideo && rewardVideo->CanShowAd(); }
bool AdAdmobM::IsOpenLoaded() const { return openAd && openAd->CanShowAd(); }
bool AdAdmobM::IsRewardedIntiLoaded() const { return rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd(); }

void AdAdmobM::ShowInterstitial() {
    // Without a ready ad nothing happens and no event is sent, so callers should check first.
    if (IsInterstitalLoaded()) interstitial->Show();
}

void AdAdmobM::ShowOpen() {
    if (IsOpenLoaded()) openAd->Show();
}

void AdAdmobM::ShowRewardedVideo() {
    if (!IsVideoLoaded()) return;
    std::weak_ptr<int> alive = alive_;
    // Only notes the reward; OnVideoClosed reports it after the ad has closed.
    rewardVideo->Show([this, alive](Svc::Reward) {
        if (alive.expired()) return;
        getVideoReward = true;
        DebugLog("RewardVideo-Get Reward");
    });
}

void AdAdmobM::ShowRewardedInterstitial() {
    if (!IsRewardedIntiLoaded()) return;
    // Arms the flag for one reward in this show. Unlike the video, the finished event is sent
    // straight from the reward callback, not at the close.
    getIntiReward = false;
    std::weak_ptr<int> alive = alive_;
    rewardedInterstitialAd->Show([this, alive](Svc::Reward) {
        if (alive.expired() || getIntiReward) return;  // one reward a show
        getIntiReward = true;
        SafeCallback(AdEvent::reward_inti_finished);
        DebugLog(std::string("RewardedInterstitialAd-getRVIntiReward:") + (getIntiReward ? "True" : "False"));
    });
}

// ---- pause, expiry, the rest ----

void AdAdmobM::OnPause(bool isPaused) {
    if (isPaused) {
        // The only save in this adapter: load times and last values gathered since are held in
        // memory until the app is next paused.
        saveData.Save();
        return;
    }
    DebugLog("Check Ad IsAdAvailable currentTime:" + Now());
    // A held ad whose load time is too old is requested again (the public request re-checks the
    // format's switch). The library's own expiry may already have made it unshowable.
    if (interstitial && !AdmobSave::IsAdAvailable(saveData.intiLoadedTime, kExpireHours)) {
        DebugLog("Interstitial ad expired, requesting new ad. loadedTime:" + std::to_string(saveData.intiLoadedTime));
        RequestInterstitial();
    }
    // The test for a held ad matters, because saveData may carry a load time from an earlier run
    // whose ad no longer exists.
    if (rewardedInterstitialAd && !AdmobSave::IsAdAvailable(saveData.rewardedIntiLoadedTime, kExpireHours)) {
        DebugLog("RewardedInterstitial ad expired, requesting new ad. loadedTime:" +
                 std::to_string(saveData.rewardedIntiLoadedTime));
        RequestRewardedInti();
    }
    if (rewardVideo && !AdmobSave::IsAdAvailable(saveData.videoLoadedTime, kExpireHours)) {
        DebugLog("Video ad expired, requesting new ad. loadedTime:" + std::to_string(saveData.videoLoadedTime));
        RequestVideo();
    }
    // Open ads have the longer limit: one loaded two hours ago is kept, while the other three
    // formats would be requested again at that age.
    if (openAd && !AdmobSave::IsAdAvailable(saveData.openLoadedTime, kOpenExpireHours)) {
        DebugLog("Open ad expired, requesting new ad. loadedTime:" + std::to_string(saveData.openLoadedTime));
        RequestOpen();
    }
}

void AdAdmobM::SetMute() {
    // A call before initialisation has finished is dropped and not repeated later.
    if (inited) Svc::MobileAds::SetApplicationMuted(true);
}

void AdAdmobM::OpenAdInspector() {
    if (!inited) return;
    std::weak_ptr<int> alive = alive_;
    Svc::MobileAds::OpenAdInspector([this, alive](std::optional<Svc::AdError> error) {
        if (!alive.expired() && error) DebugLog("OpenAdInspector error:" + error->message);
    });
}

void AdAdmobM::SendPaidMsgEvent(const std::optional<Svc::AdValue>& adValue,
                                const std::optional<Svc::ResponseInfo>& responseInfo, const std::string& adFormat) {
    if (!adValue) return;
    std::string className, sourceName;
    if (responseInfo) {
        className = responseInfo->mediationAdapterClassName;
        if (responseInfo->loadedAdapterResponseInfo) sourceName = responseInfo->loadedAdapterResponseInfo->adSourceName;
    }
    AdValue value;
    value.value = adValue->valueMicros;
    value.currencyCode = adValue->currencyCode;
    // The number is carried over unchanged, so the library's precision values must match those of
    // AdValue::PrecisionType, 0 to 3.
    value.precision = static_cast<AdValue::PrecisionType>(static_cast<int>(adValue->precision));
    // The two messages differ only in their second argument, the adapter's class name here and the
    // ad source's name in the next. The value stays in micros, and the template arguments are
    // spelled out to fix the types that receivers listen for.
    Broadcaster::Broadcast<AdValue, std::string, std::string>(Msg_AdAdmob_OnPaidEvent, value, className, adFormat);
    Broadcaster::Broadcast<AdValue, std::string, std::string>(Msg_AdAdmob_AdjustSdk, value, sourceName, adFormat);
}

}  // namespace Kz
