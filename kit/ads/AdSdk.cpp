/*
 * Runs the ad adapters behind one front: it waits for the remote configuration, builds an adapter
 * per configured provider, and picks which one serves each banner or full-screen show. Adapters
 * report through a locked queue that Update empties once a frame, so FireEvent, the game's
 * callbacks and the broadcasts run from there and not on a library's thread. Init has to come
 * first; the adapters' mediation_inited events then start the ad requests. Shows share the stored
 * close and reward callbacks, the resume-ad switch and the time of the last show, which FireEvent
 * and DelayedShow keep in step.
 */
#include "kit/ads/AdSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "engine/Task.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/MsgDefine.h"
#include "kit/ads/RateController.h"
#include "kit/ads/SelfAd.h"
#include "kit/ads/Version.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/WallClock.h"

namespace Kz {

namespace {

void Debug(const std::string& text) { Version::DebugLog(text); }
const char* Flag(bool b) { return b ? "True" : "False"; }

// A null list counts as empty, so callers with nothing to exclude can pass nullptr.
bool Contains(const std::vector<std::string>* list, const std::string& name) {
    return list && std::find(list->begin(), list->end(), name) != list->end();
}

}  // namespace

// Without a current engine neither hook is set, and then Update and OnApplicationPause run only
// when someone calls them directly.
AdSdk::AdSdk() : runner_(std::make_unique<Eng::TaskRunner>()), self_(std::make_shared<AdSdk*>(this)) {
    engine_ = Eng::CurrentEngine();
    if (engine_) {
        frameHook_ = engine_->AddFrameHook([this](float) { Update(); });
        pauseSlot_ = engine_->GetScreen().onPause.Add([this](bool paused) { OnApplicationPause(paused); });
    }
}

// Adapters may still hold a handler from EventHandler after this object is gone. Setting closed
// under the queue's lock makes such a late call return without queuing, and clearing the actions
// drops those that captured this object.
AdSdk::~AdSdk() {
    {
        std::lock_guard lock(adEventsQueue->mutex);
        adEventsQueue->closed = true;
        adEventsQueue->actions.clear();
    }
    // The engine was made before the kit, so it is still there.
    if (engine_) {
        // Both hooks captured a plain this, so they have to go before the object does.
        engine_->RemoveFrameHook(frameHook_);
        engine_->GetScreen().onPause.Remove(pauseSlot_);
    }
    *self_ = nullptr;
}

AdSdk& AdSdk::Instance() { return Eng::Single<AdSdk>(); }

// Returns a reference, so callers can assign to it. Adapters are given the value while
// DoInitMediationAds builds them; a later change here does not reach them by itself.
AdBannerPosition& AdSdk::BANNER_POSITION() { return Instance().bannerPosition_; }
RemoteMode AdSdk::REMOTECONFIG_MODE() { return AdConfig::REMOTECONFIG_MODE(); }
void AdSdk::SetREMOTECONFIG_MODE(RemoteMode mode) { AdConfig::SetREMOTECONFIG_MODE(mode); }

// Marks the generator as seeded so that ChooseAd does not reseed it from the clock, which makes
// the sequence of picks repeatable.
void AdSdk::Seed(std::uint32_t seed) {
    rng_.seed(seed);
    seeded_ = true;
}

AdSdk::DateTime AdSdk::WallNow() {
    return DateTime(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(Svc::Clock().NowMs())));
}

AdBase* AdSdk::Find(const std::string& name) const {
    for (const auto& [n, ad] : adList)
        if (n == name) return ad.get();
    return nullptr;
}

// ---- start-up ----

void AdSdk::Init(Eng::Node* go, AdCreateAdItemCallback item, bool autoShowBanner) {
    // A repeated call still replaces the canvas, the factory and the auto-banner flag, but then
    // only moves the existing adapters to the new canvas. The configuration wait starts once.
    canvasGo = go;
    createAdItemCallback = std::move(item);
    isAutoShowBanner = autoShowBanner;
    if (isInited) {
        Debug("AdSdk Already init ads!");
        for (auto& [name, ad] : adList) ad->ChangeParent(go);
        return;
    }
    isInited = true;
    // Gives OnApplicationPause a starting point, in case a resume arrives before any pause has
    // been recorded.
    pauseDT = now();
    runner_->Start(WaitConfig());
}

// Polls every 0.2 s with no upper limit. The error goes out once, at step 100 (about 20 s),
// because the test is for equality; the wait then goes on, so a configuration that arrives late
// still starts the ads.
Eng::Task AdSdk::WaitConfig() {
    int steps = 0;
    while (!AdConfig::Instance().ready) {
        co_await Eng::Wait(0.2f);
        if (++steps == 100) Broadcaster::Broadcast<AdSdkError>(MsgDefine::MESSAGE_ADSDK_ERROR_EVENT, AdSdkError::fetch_remoteconfig_error);
    }
    OnConfigReady();
}

void AdSdk::OnConfigReady() {
    Debug("Init...AdSdk...");
    AdConfig& cfg = AdConfig::Instance();
    // A redirect does not stop the start-up. A URL without an id item gives an empty package name,
    // which counts as not installed, so the link is opened.
    if (cfg.force_redirect == 1 && !cfg.redirect_url.empty()) {
        const std::string id = AdLogicManager::QueryId(cfg.redirect_url);
        if (!AdLogicManager::IsPackageInstalled(id)) AdLogicManager::OpenRedirect(cfg.redirect_url);
    }
    // On the skipped app version no adapter is built and isAdInited_ stays false, so pause
    // handling and forced requests do nothing either.
    if (cfg.skip_version == Version::AppVersion()) {
        Debug("Init...AdSdk skip_version:" + cfg.skip_version + ", app version:" + Version::AppVersion());
        return;
    }
    DoInitMediationAds();
}

void AdSdk::DoInitMediationAds() {
    Debug("Init...AdSdk, DoInitMediationAds");
    if (!createAdItemCallback) {
        Debug("Init...AdSdk Error! createAdItem is null");
        return;
    }
    AdConfig& cfg = AdConfig::Instance();
    // Two passes: first the whole list is built, then the adapters made in this call are
    // initialised. The raw pointers here stay valid because adList holds the owning ones.
    std::vector<AdBase*> created;
    for (const std::string& name : cfg.mediation_providers) {
        std::shared_ptr<AdBase> ad = createAdItemCallback(name);
        if (!ad) continue;
        if (name == "own") {
            const auto opts = cfg.GetOpts("recommend_ads");
            if (AdConfig::GetOptAsInt(opts, "exe", 0) > 0) {
                const std::string ids = AdConfig::GetOptAsString(opts, "ids", "");
                std::size_t start = 0;
                // Splits on '/' and drops empty pieces: "a//b" gives "a" and "b". The min turns
                // "not found" into the string's end, so the last piece is taken too, and start
                // then passes the size and ends the loop.
                while (start <= ids.size()) {
                    const std::size_t slash = std::min(ids.find('/', start), ids.size());
                    if (slash > start) recommendAds.push_back(ids.substr(start, slash - start));
                    start = slash + 1;
                }
            }
            // Null when the "own" adapter is not an AdSelfBase; the campaign overload of
            // ShowInterstitial tests for that.
            selfAdWrapper = dynamic_cast<AdSelfBase*>(ad.get());
            showSelfAd = true;
        }
        ad->SetBannerPosition(BANNER_POSITION());
        // A provider named twice keeps its place in the list but gets the newer adapter. The older
        // one must leave created and currentBanner before the assignment, which may free it and
        // would leave both with a dangling pointer.
        auto same = std::find_if(adList.begin(), adList.end(), [&](const auto& e) { return e.first == name; });
        if (same != adList.end()) {
            created.erase(std::remove(created.begin(), created.end(), same->second.get()), created.end());
            if (currentBanner == same->second.get()) currentBanner = nullptr;
            same->second = ad;
        } else {
            adList.emplace_back(name, ad);
        }
        created.push_back(ad.get());
    }
    // Adapters may call from their library's threads; the handler only queues.
    for (AdBase* ad : created) ad->Init(canvasGo, EventHandler());
    isAdInited_ = true;
    Debug("Init...AdSdk, AdItems Ready. mediation count:" + std::to_string(adList.size()));
    Broadcaster::Broadcast<>(MsgDefine::MESSAGE_ADSDK_ADITEMS_READY);
}

// Each mediation_inited event runs this over the whole list, not just for the adapter that sent
// it, and SetOrientation can run it again, so adapters have to accept repeated requests.
void AdSdk::StartReqAds() {
    for (auto& [name, ad] : adList) {
        if (adIsMuteCallback && adIsMuteCallback()) ad->SetMute();
        ad->RequestBanner();
        ad->RequestInterstitial();
        ad->RequestVideo();
        ad->RequestRewardedInti();
        ad->RequestOpen();
    }
    // From here on ShowInterstitial reports a missing ad as a no-fill error; before any request an
    // empty stock is expected.
    isRequestAd = true;
}

// ---- the event queue ----

void AdSdk::OnAdEvent(AdBase* ad, AdEvent adEvent) { EventHandler()(ad, adEvent); }

// Callable from any thread: it touches only the queue, under its lock, and leaves the work to
// Update. The ad pointer is stored as it is, so the adapter has to outlive its queued events.
AdEventCallback AdSdk::EventHandler() {
    // The actions run only in this orchestrator's Update, so they may hold it.
    return [q = adEventsQueue, self = this](AdBase* ad, AdEvent adEvent) {
        std::lock_guard lock(q->mutex);
        if (q->closed) return;
        q->actions.push_back([self, ad, adEvent] { self->FireEvent(ad, adEvent); });
        q->empty.store(false, std::memory_order_release);
    };
}

std::size_t AdSdk::QueuedEvents() {
    std::lock_guard lock(adEventsQueue->mutex);
    return adEventsQueue->actions.size();
}

void AdSdk::Update() {
    // Lets a frame without events skip the lock.
    if (adEventsQueue->empty.load(std::memory_order_acquire)) return;
    std::vector<Action> actions;
    {
        std::lock_guard lock(adEventsQueue->mutex);
        // Swapping the actions out lets them run without the lock, so an action that leads an
        // adapter to raise another event does not deadlock; that event waits for the next Update.
        // The flag is reset inside the same lock, otherwise an event pushed in between could be
        // marked as absent and left waiting.
        actions.swap(adEventsQueue->actions);
        adEventsQueue->empty.store(true, std::memory_order_release);
    }
    for (auto& action : actions)
        if (action) action();
}

void AdSdk::FireEvent(AdBase* ad, AdEvent adEvent) {
    if (!ad) {
        Debug("FireEvent Error ad is null!");
        return;
    }
    Debug("FireEvent:" + ad->ToString() + ",event:" + AdEventName(adEvent));
    // Listeners hear of the event before the game's own callbacks run and before any banner is
    // refreshed.
    Broadcaster::Broadcast<AdBase*, AdEvent>(MsgDefine::MESSAGE_ADSDK_EVENT, ad, adEvent);
    const bool bannerWanted = isAutoShowBanner || isShowBanner;
    // Empties the stored callback before calling it. The callback can then start another show and
    // store a new one, which clearing afterwards would wipe out.
    auto once = [](auto& callback, auto... args) {
        auto cb = std::move(callback);
        callback = nullptr;
        if (cb) cb(args...);
    };
    switch (adEvent) {
    case AdEvent::banner_loaded:
        if (bannerWanted) ShowBestBanner();
        break;
    case AdEvent::banner_failed:
        if (currentBanner == ad) currentBanner = nullptr;
        if (bannerStateCallback) bannerStateCallback(false);
        break;
    // A failed show is treated like a closed one, so a game waiting for afterClose goes on in both
    // cases.
    case AdEvent::interstitial_closed:
    case AdEvent::interstitial_show_failed:
        once(interstitialCloseCallback);
        if (bannerWanted) ShowBestBanner();
        SetShowResumeAdState(true);
        break;
    case AdEvent::open_closed:
    case AdEvent::open_show_failed:
        SetShowResumeAdState(true);
        break;
    // Finishing uses up the callback with true, so the close event that follows finds none and
    // reports nothing. A close without a finish delivers false. Resume ads stay off until that
    // close.
    case AdEvent::rewardvideo_finished:
        if (rewardedVideoCallback) once(rewardedVideoCallback, true);
        else Broadcaster::Broadcast<>(MsgDefine::MESSAGE_REWARDED_VIDEO_COMPLETE);
        if (bannerWanted) ShowBestBanner();
        break;
    case AdEvent::rewardvideo_show_failed:
    case AdEvent::rewardvideo_closed:
        once(rewardedVideoCallback, false);
        SetShowResumeAdState(true);
        break;
    case AdEvent::reward_inti_finished:
        once(rewardInterstitialCallback, true);
        break;
    case AdEvent::reward_inti_show_failed:
    case AdEvent::reward_inti_closed:
        once(rewardInterstitialCallback, false);
        SetShowResumeAdState(true);
        break;
    case AdEvent::mediation_inited:
        StartReqAds();
        break;
    default:
        break;
    }
}

// ---- choice ----

AdBase* AdSdk::ChooseAd(Format format, const std::vector<std::string>* exclude, std::optional<std::int32_t> r) {
    // Small and on the stack: the choice runs on every show and readiness test.
    constexpr std::size_t kMaxEntries = 16;
    // A weighted draw over running totals. Loaded adapters with priorities 3 and 2 get totals 3
    // and 5; the pick is 0 to 4, where 0 to 2 takes the first and 3 or 4 the second, so the odds
    // are 3 in 5 and 2 in 5. The first 16 entries need no heap memory and the rest go to the
    // vector in the same order.
    std::pair<std::int64_t, AdBase*> fixed[kMaxEntries];
    std::vector<std::pair<std::int64_t, AdBase*>> more;
    std::size_t count = 0;
    // 64 bits wide, so adding up 32-bit priorities does not overflow.
    std::int64_t total = 0;
    const bool log = KzLog::IsEnabled(KzLog::Enable_Debug);
    for (const auto& [name, sp] : adList) {
        AdBase* ad = sp.get();
        bool loaded = false;
        std::int32_t priority = 0;
        const char* what = "";
        const char* weight = ", priority = ";
        switch (format) {
        case Format::Interstitial:
            loaded = ad->IsInterstitalLoaded();
            priority = ad->priorityInterstitial;
            what = ", IsInterstitalLoaded = ";
            weight = ", InterstitalPriority = ";
            break;
        case Format::Video:
            loaded = ad->IsVideoLoaded();
            priority = ad->priorityVideo;
            what = ", IsVideoLoaded = ";
            break;
        case Format::RewardedInti:
            loaded = ad->IsRewardedIntiLoaded();
            priority = ad->priorityRewardedInti;
            what = ", IsRewardedIntiLoaded = ";
            break;
        case Format::Open:
            loaded = ad->IsOpenLoaded();
            priority = ad->priorityOpen;
            what = ", IsOpenLoaded = ";
            weight = ", priorityOpen = ";
            break;
        }
        // A priority of zero or less switches an adapter off for the format and keeps the totals
        // strictly rising. The exclude list counts for interstitials only.
        const bool takesPart = loaded && priority > 0 && !(format == Format::Interstitial && Contains(exclude, name));
        if (takesPart) {
            total += priority;
            if (count < kMaxEntries) fixed[count++] = {total, ad};
            else more.emplace_back(total, ad);
        }
        if (log)
            Debug("ad = " + name + what + Flag(loaded) + weight + std::to_string(priority) + ", total = " +
                  std::to_string(total));
    }
    if (total <= 0) return nullptr;
    // Seeds from the clock on the first random draw, unless Seed came earlier or the caller
    // supplied r. Both halves of the millisecond count go into the seed.
    if (!r && !seeded_) {
        const auto ms = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count());
        std::seed_seq seq{static_cast<std::uint32_t>(ms), static_cast<std::uint32_t>(ms >> 32)};
        rng_.seed(seq);
        seeded_ = true;
    }
    // A given r replaces the random draw and is not clamped: at or above the total no entry
    // matches and the result is null.
    std::int64_t pick = r ? *r : std::uniform_int_distribution<std::int64_t>(0, total - 1)(rng_);
    // "> r" for every format: with [1, 1] and r in {0, 1} each adapter is chosen once.
    for (std::size_t i = 0; i < count; ++i)
        if (fixed[i].first > pick) return fixed[i].second;
    for (const auto& [running, ad] : more)
        if (running > pick) return ad;
    return nullptr;
}

// ---- banner ----

bool AdSdk::AdsBlocked() {
    // Holds ads back until the player has rated, when configured so, and after ads were removed.
    // Banners, interstitials and open ads ask this; the rewarded formats do not.
    if (AdConfig::Instance().adAfterRate && !RateController::Instance().rated()) return true;
    return IsRemoveAd();
}

bool AdSdk::CanShowBanner() {
    const bool can = checkShowBannerCallback ? checkShowBannerCallback() : true;
    Debug(std::string("CanShowBanner : ") + Flag(can));
    return can;
}

void AdSdk::ShowBanner() {
    // The wish is remembered even when nothing is loaded yet, so a later banner_loaded event shows
    // the banner.
    isShowBanner = true;
    ShowBestBanner();
}

void AdSdk::RefreshBanner() {
    if (isAutoShowBanner || isShowBanner) ShowBestBanner();
}

void AdSdk::HideBanner() {
    // Withdraws only the explicit wish. With isAutoShowBanner set, the next refresh or loaded
    // event can bring a banner back.
    isShowBanner = false;
    if (bannerStateCallback) bannerStateCallback(false);
    if (currentBanner) currentBanner->HideBanner();
    currentBanner = nullptr;
}

void AdSdk::ShowBestBanner() {
    if (!AdConfig::Instance().showBanner || AdsBlocked() || !CanShowBanner()) return;
    AdBase* best = nullptr;
    // The highest priority wins, and on a tie the adapter earlier in adList, since only a greater
    // value replaces it. Unlike in ChooseAd, a priority of zero still takes part.
    for (const auto& [name, ad] : adList)
        if (ad->IsBannerLoaded() && (!best || ad->priorityBanner > best->priorityBanner)) best = ad.get();
    if (!best) return;
    if (currentBanner && currentBanner != best) {
        Debug("Hide Current banner : " + currentBanner->ToString());
        currentBanner->HideBanner();
    }
    Debug("Refresh banner!");
    currentBanner = best;
    best->ShowBanner();
    if (bannerStateCallback) bannerStateCallback(best->IsBannerLoaded());
    // Broadcast directly and not through the queue, so FireEvent does not handle it and cannot
    // loop back into this method.
    Broadcaster::Broadcast<AdBase*, AdEvent>(MsgDefine::MESSAGE_ADSDK_EVENT, best, AdEvent::banner_show);
}

// ---- full-screen formats ----

bool AdSdk::ShowInterstitial(const std::vector<std::string>& exclude, std::function<void()> afterClose) {
    // Replaces any callback still waiting from an earlier call. A false result does not run
    // afterClose here, so the caller has to go on by itself; true means the show was handed to
    // DelayedShow, which may still wait before the ad appears.
    interstitialCloseCallback = std::move(afterClose);
    if (!AdConfig::Instance().showInterstitial || AdsBlocked()) return false;
    AdBase* ad = ChooseAd(Format::Interstitial, &exclude);
    if (!ad) {
        if (isRequestAd)
            Broadcaster::Broadcast<AdSdkError>(MsgDefine::MESSAGE_ADSDK_ERROR_EVENT, AdSdkError::interstitial_show_nofill);
        return false;
    }
    runner_->Start(DelayedShow(ad, false));
    return true;
}

bool AdSdk::ShowSmartInterstitial(std::int32_t times, const std::vector<std::string>& exclude,
                                  std::function<void()> afterClose) {
    AdConfig& cfg = AdConfig::Instance();
    if (!cfg.showInterstitial) return false;
    if (cfg.full_mode == AdConfig::FULL_MODE_CD) {
        // Cooldown mode: with show_cd at 30, a call 12 s after the last show is refused.
        // DateTime::min() stands for no show so far. Open ads set the same time stamp, so they
        // hold back interstitials too.
        if (cfg.show_cd > 0 && latelyShowIntiDT != DateTime::min()) {
            const double since = std::chrono::duration<double>(now() - latelyShowIntiDT).count();
            if (since < cfg.show_cd) return false;
        }
        return ShowInterstitial(exclude, std::move(afterClose));
    }
    // Interval mode: with show_interval at 3, counts 3, 6 and 9 qualify. Testing for zero or less
    // first also keeps the remainder from dividing by zero.
    if (cfg.show_interval <= 0 || times % cfg.show_interval != 0) return false;
    // One interstitial per count of games started: a replay at the same count shows none.
    if (lastShownTimes && *lastShownTimes == times) return false;
    const bool shown = ShowInterstitial(exclude, std::move(afterClose));
    // Stored only after a successful start, so a count that found no ad can be tried again.
    if (shown) lastShownTimes = times;
    return shown;
}

// Tells only whether an adapter has a usable ad. The configuration switch, AdsBlocked and
// exclusions are tested when showing, so a show can still be refused after true.
bool AdSdk::IsInterstitialReady() {
    for (const auto& [name, ad] : adList)
        if (ad->IsInterstitalLoaded() && ad->priorityInterstitial > 0) return true;
    return false;
}

// Shared by interstitials and open ads. The adapter is a raw pointer held across the waits, so it
// has to stay in adList until the task is done.
Eng::Task AdSdk::DelayedShow(AdBase* ad, bool open) {
    // A full-screen ad never covers a move: wait for the pointer to let go and the cards to land.
    while (isMoveUnderwayCallback && isMoveUnderwayCallback()) co_await Eng::NextFrame();
    bool overlay = false;
    // Adapters whose ToString contains one of the configured names get the ad-break overlay first;
    // blank names are passed over, as they would match every adapter.
    for (const std::string& b : AdConfig::Instance().adBreaks)
        if (!b.empty() && ad->ToString().find(b) != std::string::npos) overlay = true;
    if (overlay) {
        // The overlay object is made on first need and reused. It is checked against the canvas
        // each time because Init may have supplied another one since.
        if (!adBreakObj && adBreakItemCallback) {
            adBreakObj = adBreakItemCallback();
            if (adBreakObj) adBreakObj->SetActive(false);
        }
        if (adBreakObj) {
            if (canvasGo && adBreakObj->Parent() != canvasGo) adBreakObj->SetParent(canvasGo);
            adBreakObj->SetLocalPosition({0, 0, 0});
            adBreakObj->SetLocalScale(1.f);
            adBreakObj->SetAsLastSibling();
            adBreakObj->SetActive(true);
        } else {
            overlay = false;
        }
        co_await Eng::NextFrame();
        // The overlay stands for about a second. The player may begin a move in that time, so the
        // move test is repeated after it.
        co_await Eng::Wait(1.f);
        while (isMoveUnderwayCallback && isMoveUnderwayCallback()) co_await Eng::NextFrame();
    }
    // A full-screen ad can itself pause and resume the app. Switching resume ads off keeps its
    // closing from being taken for a return to the game; FireEvent switches them on again when the
    // ad closes or fails.
    SetShowResumeAdState(false);
    if (open) ad->ShowOpen();
    else ad->ShowInterstitial();
    // Taken when the show starts, so the time the ad is on screen counts towards the cooldown.
    latelyShowIntiDT = now();
    Debug("ShowIntiCD lately : " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(latelyShowIntiDT.time_since_epoch()).count()));
    if (overlay) {
        co_await Eng::NextFrame();
        if (adBreakObj) adBreakObj->SetActive(false);
    }
}

void AdSdk::ShowRewardedVideo(std::function<void(bool)> videoFinishCallback) {
    if (!isInited || !AdConfig::Instance().showRewardedVideo) return;
    // With an ad chosen the result comes later through FireEvent; with no fill the callback gets
    // false before this returns.
    if (AdBase* ad = ChooseAd(Format::Video)) {
        rewardedVideoCallback = std::move(videoFinishCallback);
        SetShowResumeAdState(false);
        ad->ShowRewardedVideo();
        return;
    }
    Debug("ShowRewardedVideo no fill!");
    if (videoFinishCallback) videoFinishCallback(false);
}

bool AdSdk::IsVideoReady() {
    for (const auto& [name, ad] : adList)
        if (ad->IsVideoLoaded() && ad->priorityVideo > 0) return true;
    return false;
}

void AdSdk::ShowRewardInterstitial(std::function<void(bool)> callback) {
    rewardInterstitialCallback = std::move(callback);
    const bool on = AdConfig::Instance().showRewardedInti;
    if (on) {
        if (AdBase* ad = ChooseAd(Format::RewardedInti)) {
            SetShowResumeAdState(false);
            ad->ShowRewardedInterstitial();
            return;
        }
        Debug("ShowRewardInterstitial no fill!");
    }
    // Reached when the format is switched off or has no ad. The callback is taken out before it
    // runs, so it may call this method again.
    auto cb = std::move(rewardInterstitialCallback);
    rewardInterstitialCallback = nullptr;
    if (cb) cb(false);
}

bool AdSdk::IsRewardInterstitialReady() {
    if (!AdConfig::Instance().showRewardedInti) return false;
    for (const auto& [name, ad] : adList)
        if (ad->IsRewardedIntiLoaded()) return true;
    return false;
}

bool AdSdk::ShowOpenAd() {
    if (!AdConfig::Instance().showOpen || AdsBlocked()) return false;
    AdBase* ad = ChooseAd(Format::Open);
    if (!ad) {
        Debug("ShowOpenAd no ad fill!");
        return false;
    }
    runner_->Start(DelayedShow(ad, true));
    return true;
}

bool AdSdk::IsOpenAdReady() {
    if (!AdConfig::Instance().showOpen) return false;
    for (const auto& [name, ad] : adList)
        if (ad->IsOpenLoaded()) return true;
    return false;
}

// ---- host hooks ----

void AdSdk::SetShowResumeAdState(bool value) {
    canShowResumeAd = value;
    Debug(std::string("SetShowResumeAdState:") + Flag(value));
}

void AdSdk::OnApplicationPause(bool paused) {
    if (!isAdInited_) return;
    if (paused) {
        pauseDT = now();
    } else {
        const std::int32_t adResume = AdConfig::Instance().adResume;
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now() - pauseDT).count();
        // The player must have been away for at least video_menu minutes: with 2, a 90 s absence
        // is 1.5 minutes and shows nothing.
        if (adResume > 0 && canShowResumeAd && minutes >= AdConfig::Instance().video_menu) {
            switch (adResume) {
            case 1: ShowInterstitial(std::vector<std::string>{}, nullptr); break;
            case 2:
                // This pick only tests whether a video is available; ShowRewardedVideo draws again
                // and may choose another adapter.
                if (ChooseAd(Format::Video)) ShowRewardedVideo(nullptr);
                else ShowInterstitial(std::vector<std::string>{}, nullptr);
                break;
            case 3: ShowOpenAd(); break;
            default: break;
            }
        }
    }
    for (auto& [name, ad] : adList) ad->OnPause(paused);
}

void AdSdk::SetOrientation(bool landscape, bool hideBanner, bool forceReqAd, float delay) {
    // IsScreenPortrait falls back on this value only when there is no engine to give the screen's
    // size.
    isLandscape = landscape;
    Debug(std::string("SetOrientation isLandscape:") + Flag(landscape) + ",force:" + Flag(forceReqAd) +
          "hideBanner:" + Flag(hideBanner));
    if (hideBanner) HideBanner();
    if (forceReqAd && isAdInited_) DelayCallback(delay, [this] { StartReqAds(); });
}

void AdSdk::SetMute() {
    for (auto& [name, ad] : adList) ad->SetMute();
}

void AdSdk::OpenAdInspector() {
    for (auto& [name, ad] : adList) ad->OpenAdInspector();
}

bool AdSdk::IsShowSelfAd() {
    // The callback's answer overwrites the stored flag, which keeps the last answer should the
    // callback be removed.
    if (checkShowSelfAdCallback) showSelfAd = checkShowSelfAdCallback();
    return showSelfAd;
}

bool AdSdk::IsScreenPortrait() const {
    // A square screen counts as portrait.
    if (engine_) return engine_->GetScreen().Height() >= engine_->GetScreen().Width();
    return !isLandscape;
}

std::shared_ptr<SelfAdCampaign> AdSdk::GetRecommendCampaign() {
    const bool portrait = IsScreenPortrait();
    // Takes the first id with a campaign for this orientation and moves it to the back, so
    // recommendations rotate: from a, b, c with nothing for a, b is returned and the list becomes
    // a, c, b. The id is copied first because the erase invalidates the iterator, and returning at
    // once keeps the loop from using it again.
    for (auto it = recommendAds.begin(); it != recommendAds.end(); ++it) {
        std::shared_ptr<SelfAdCampaign> c;
        if (!SelfAd::Instance().TryGetAdCampaign(*it, portrait, c)) continue;
        std::string id = *it;
        recommendAds.erase(it);
        recommendAds.push_back(std::move(id));
        return c;
    }
    return nullptr;
}

std::shared_ptr<SelfAdCampaign> AdSdk::GetQuitSelfAdCampaign() { return SelfAd::Instance().GetInterstitial(IsScreenPortrait()); }

void AdSdk::ShowInterstitial(const std::string& campaign, const std::string& tracking) {
    if (selfAdWrapper) selfAdWrapper->ShowInterstitial(campaign, tracking);
}

void AdSdk::DelayCallback(float delay, std::function<void()> callback) {
    if (callback) runner_->Start(Delay(delay, std::move(callback)));
}

// Both parameters are taken by value, so the coroutine keeps its own copies through the wait.
Eng::Task AdSdk::Delay(float seconds, std::function<void()> job) {
    co_await Eng::Wait(seconds);
    job();
}

}  // namespace Kz
