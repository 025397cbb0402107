/*
 * Simulates a mobile ad library, with loads, full-screen shows and banners driven by configuration
 * instead of a network. A load picks its outcome at once in Decide, waits out the latency in
 * ScheduleLoad and hands the result to the caller through Raise. A full-screen ad goes from ShowAd
 * to Open, which makes it current_; the countdown, clicks and closing then act on current_ and
 * report through Fire. Banners keep their own state and reload themselves, with a generation
 * number that retires older loads. Timers on the main loop hold a weak reference to alive_, so
 * they do nothing once the library is gone.
 */
#include "services/MobileAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "kit/core/KzLog.h"
#include "services/AdCanvas.h"
#include "services/MobileAdsViews.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"

namespace Svc {

namespace {

constexpr const char* kTag = "[Svc.MobileAds]";
constexpr const char* kAdMobAdapter = "com.google.ads.mediation.admob.AdMobAdapter";

// Builds a per-format setting name, such as "mobileAds.banner.latency".
std::string Key(AdFormat f, const char* field) { return std::string("mobileAds.") + AdFormatKey(f) + "." + field; }

double DefaultLatency(AdFormat f) { return f == AdFormat::Banner ? 0.5 : 1.0; }

// A configured object replaces the default list as a whole, even when it is empty. An adapter is
// ready only if its value is the number 1; any other value, true included, reports "Timeout".
InitializationStatus StatusMap() {
    nlohmann::json given = Config().GetJson("mobileAds.adapters");
    if (!given.is_object()) {
        given = {{"com.google.android.gms.ads.MobileAds", 1},
                 {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", 1},
                 {"com.google.ads.mediation.inmobi.InMobiMediationAdapter", 1},
                 {"com.google.ads.mediation.ironsource.IronSourceMediationAdapter", 1},
                 {"com.google.ads.mediation.pangle.PangleMediationAdapter", 1},
                 {"com.google.ads.mediation.unity.UnityMediationAdapter", 1}};
    }
    InitializationStatus map;
    for (auto it = given.begin(); it != given.end(); ++it) {
        AdapterStatus s;
        const bool ready = it.value().is_number() && it.value().get<double>() == 1;
        s.state = ready ? AdapterStatus::Ready : AdapterStatus::NotReady;
        s.description = ready ? "Ready" : "Timeout";
        s.latencyMillis = ready ? 120 : 0;
        map[it.key()] = s;
    }
    return map;
}

}  // namespace

const char* AdFormatKey(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
        case AdFormat::AppOpen: return "appOpen";
    }
    return "unknown";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

// The height is 15% of the width or of the screen height, whichever is less, kept within 50 to 90
// dp. With the defaults, 720 x 1280 at 320 dpi has density 2 and measures 360 x 640 dp. In
// portrait at full width that gives min(54, 96), so the size is 360 x 54.
AdSize AdSize::AnchoredAdaptive(bool landscape, int widthDp) {
    float w = 720, h = 1280, dpi = 320;
    if (Eng::Engine* e = Eng::CurrentEngine()) {
        w = static_cast<float>(e->GetScreen().Width());
        h = static_cast<float>(e->GetScreen().Height());
        dpi = e->GetScreen().Dpi();
    }
    const float density = (dpi > 0 ? dpi : 160.f) / 160.f;
    const float longDp = std::max(w, h) / density, shortDp = std::min(w, h) / density;
    // The orientation comes from the argument, not from how the screen is held now, so the long
    // and short sides are assigned to match it.
    const float screenW = landscape ? longDp : shortDp, screenH = landscape ? shortDp : longDp;
    const int width = widthDp == kFullWidth ? static_cast<int>(screenW) : widthDp;
    const float height = std::clamp(std::min(0.15f * static_cast<float>(width), 0.15f * screenH), 50.f, 90.f);
    return {width, static_cast<int>(std::lround(height)), true};
}

// ---- the library ----

MobileAds::MobileAds() {
    // A fixed seed makes the random fill results repeat from run to run.
    rng_.seed(static_cast<std::uint32_t>(Config().Get("mobileAds.seed", 1)));
    main_ = Loop().GetPoster();
    engine_ = Eng::CurrentEngine();
    if (engine_) backId_ = engine_->GetScreen().onBack.Add([this] { OnBack(); });
}

MobileAds::~MobileAds() {
    worker_.Stop();  // no callback runs while the rest goes
    if (engine_) engine_->GetScreen().onBack.Remove(backId_);
}

MobileAds& MobileAds::Instance() { return Eng::Single<MobileAds>(); }

// Unlike Instance, this does not create the library, so destroying an ad cannot bring it into
// being.
MobileAds* MobileAds::Existing() {
    return Eng::Context::HasCurrent() ? Eng::Context::Current().Find<MobileAds>() : nullptr;
}

bool MobileAds::EventsOnMainThread() const { return mainThreadEvents_; }

// Every callback to the game passes through here. With main-thread events off it goes to the
// worker; otherwise it is posted to the loop or, with a delay, set as a timer. The doubleCallback
// quirk queues the same job twice, which tests that handlers tolerate repeats.
void MobileAds::Raise(double delay, std::function<void()> job) {
    const int times = Config().Get("mobileAds.quirks.doubleCallback", false) ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        if (!mainThreadEvents_) {
            worker_.Run(delay, job);
        } else if (delay <= 0) {
            main_.Post(job);
        } else {
            // The timer belongs to the loop and may outlast the library, so the job checks this
            // first.
            std::weak_ptr<int> alive = alive_;
            Loop().After(delay, [alive, job] {
                if (!alive.expired()) job();
            });
        }
    }
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    MobileAds& s = Instance();
    // A call made while the first is pending is dropped along with its callback. If the library
    // was unavailable at the first call, initialized_ stays false and later calls end here too,
    // even if the setting changes.
    if (s.initStarted_ && !s.initialized_) return;  // answers once, for the first call
    s.initStarted_ = true;
    if (!Config().Get("mobileAds.available", true)) {
        Kz::KzLog::Warning(kTag, "Initialize: the library is unavailable and never answers");
        return;
    }
    // Once initialized, a repeated call is answered again without the delay, though still through
    // a loop timer.
    const double delay = s.initialized_ ? 0 : Config().Get("mobileAds.initDelay", 0.5);
    std::weak_ptr<int> alive = s.alive_;
    Loop().After(delay, [&s, alive, done] {
        // This test must come before s is touched, because s is a plain reference to the library.
        if (alive.expired()) return;
        s.initialized_ = true;
        const InitializationStatus status = StatusMap();
        Kz::KzLog::Info(kTag, "initialized, " + std::to_string(status.size()) + " mediation adapters");
        if (done) s.Raise(0, [done, status] { done(status); });
    });
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) { Instance().requestConfig_ = config; }

// Raise reads this flag on each call, so events already queued keep the route they were given.
void MobileAds::SetRaiseAdEventsOnMainThread(bool on) { Instance().mainThreadEvents_ = on; }

void MobileAds::SetApplicationMuted(bool muted) {
    Instance().muted_ = muted;
    Kz::KzLog::Info(kTag, std::string("application muted: ") + (muted ? "true" : "false"));
}

void MobileAds::OpenAdInspector(std::function<void(std::optional<AdError>)> closed) {
    MobileAds& s = Instance();
    std::optional<AdError> error;
    if (!s.initialized_) {
        error = AdError{AdError::InternalError, "The ad inspector needs an initialised library."};
    } else {
        ++s.inspectorOpens_;
        Kz::KzLog::Info(kTag, "ad inspector opened and closed");
    }
    // The callback comes in both cases: with an error before initialization, with an empty
    // optional after it.
    if (closed) s.Raise(0, [closed, error] { closed(error); });
}

// Checks the form only: the 11-character prefix, 16 digits, a slash at index 27 and 10 digits, 38
// characters in all.
bool MobileAds::IsValidUnitId(std::string_view unit) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (unit.size() != prefix.size() + 16 + 1 + 10 || unit.substr(0, prefix.size()) != prefix) return false;
    for (std::size_t i = prefix.size(); i < unit.size(); ++i) {
        const bool slot = i == prefix.size() + 16;
        const char c = unit[i];
        if (slot ? c != '/' : !std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void MobileAds::IronSourceSetConsent(bool consent) {
    Instance().consent_.ironSource = consent;
    Kz::KzLog::Info(kTag, std::string("IronSource.SetConsent(") + (consent ? "true" : "false") + ")");
}

void MobileAds::AppLovinSetHasUserConsent(bool consent) {
    Instance().consent_.appLovin = consent;
    Kz::KzLog::Info(kTag, std::string("AppLovin.SetHasUserConsent(") + (consent ? "true" : "false") + ")");
}

void MobileAds::UnityAdsSetMetaData(const std::string& category, const std::string& key, const std::string& value) {
    // Only the gdpr/consent pair is kept; other metadata is just logged.
    if (category == "gdpr" && key == "consent") Instance().consent_.unityGdprConsent = value;
    Kz::KzLog::Info(kTag, "UnityAds MetaData " + category + "." + key + " = " + value);
}

void MobileAds::PangleSetGDPRConsent(int consent) {
    Instance().consent_.pangle = consent;
    Kz::KzLog::Info(kTag, "Pangle.SetGDPRConsent(" + std::to_string(consent) + ")");
}

// ---- loading ----

MobileAds::Outcome MobileAds::Decide(AdFormat f, const std::string& unit) {
    Outcome o;
    // A negative latency counts as zero.
    o.latency = std::max(0.0, Config().Get(Key(f, "latency"), DefaultLatency(f)));
    o.paid.valueMicros = Config().Get(Key(f, "paidMicros"), f == AdFormat::Banner ? 200 : 1500);
    o.paid.currencyCode = Config().Get("mobileAds.currency", "USD");
    o.paid.precision = AdValue::Precision::Estimated;
    std::string pick = "fill";
    const nlohmann::json list = Config().GetJson(Key(f, "outcomes"));
    // Each format has its own place in its scripted list and each load takes one entry. With
    // ["nofill", "fill"] the first load fails, the second fills, and from the third on fillRate
    // decides. An entry that is not a string is used up and counts as a fill.
    std::size_t& next = outcomeIndex_[static_cast<int>(f)];
    if (list.is_array() && next < list.size()) {
        if (list[next].is_string()) pick = list[next].get<std::string>();
        ++next;
    } else {
        const double rate = Config().Get(Key(f, "fillRate"), 1.0);
        // The draw lies in [0, 1), so a rate of 1 fills every time and a rate of 0 never does.
        // Scripted loads take no draw and leave the random sequence where it was.
        pick = std::uniform_real_distribution<double>(0, 1)(rng_) < rate ? "fill" : "nofill";
    }
    // Applied after the pick, so loads made while the library is unavailable still use up list
    // entries or draws.
    if (!Config().Get("mobileAds.available", true)) pick = "network";
    // Any other word leaves the error empty, which the callers treat as a fill.
    if (pick == "nofill")
        o.error = AdError{AdError::NoFill, "No fill."};
    else if (pick == "error")
        o.error = AdError{AdError::InternalError, "Internal error."};
    else if (pick == "network")
        o.error = AdError{AdError::NetworkError, "Network error."};
    Kz::KzLog::Debug(kTag, std::string(AdFormatKey(f)) + " load " + unit + ": " + pick);
    return o;
}

ResponseInfo MobileAds::MakeResponse(double latency) {
    ResponseInfo r;
    // Responses are made only for filled loads, so failed loads leave no gap in these ids.
    r.responseId = "stand-in-" + std::to_string(++responseSeq_);
    r.mediationAdapterClassName = Config().Get("mobileAds.adapterClass", kAdMobAdapter);
    AdapterResponseInfo a;
    a.adapterClassName = r.mediationAdapterClassName;
    a.adSourceName = Config().Get("mobileAds.adSourceName", "AdMob Network");
    a.adSourceId = "5450213213286189855";
    a.latencyMillis = static_cast<std::int64_t>(latency * 1000);
    r.loadedAdapterResponseInfo = a;
    return r;
}

// Remembers the newest load for each format and unit pair. Normally each load answers when its own
// delay ends. With the lateLoad quirk, an older load that comes due first is held until the newest
// has answered: of loads 1 and 2, the answer to 2 arrives first and then that to 1.
void MobileAds::ScheduleLoad(AdFormat f, const std::string& unit, double delay, std::function<void(std::uint64_t)> answer) {
    const auto key = std::make_pair(static_cast<int>(f), unit);
    const std::uint64_t seq = ++loadSeq_;
    Pending& p = pending_[key];
    p.seq = seq;
    // The entry is reused, so a new load makes it unanswered again; answers already held stay and
    // wait for this one.
    p.answered = false;
    std::weak_ptr<int> alive = alive_;
    Loop().After(delay, [this, alive, key, seq, answer] {
        if (alive.expired()) return;
        Pending& now = pending_[key];
        if (seq != now.seq) {
            // An older load: with the quirk it waits for the newer one's answer.
            if (Config().Get("mobileAds.quirks.lateLoad", false) && !now.answered)
                now.held.push_back([answer, seq] { answer(seq); });
            else
                answer(seq);
            return;
        }
        now.answered = true;
        std::vector<std::function<void()>> held;
        // Taken out of the entry before the calls, so each held answer runs only once.
        held.swap(now.held);
        answer(seq);
        for (auto& h : held) h();
    });
}

// Shared by the four full-screen formats. The callback gets either an ad or an error, with the
// other one empty. The outcome is fixed when the load starts, but the ad is created when the wait
// ends, so its expiry runs from the fill and not from the request.
template <class T, class CB>
void MobileAds::LoadFullScreen(AdFormat f, const std::string& unit, CB done) {
    MobileAds& s = Instance();
    ++s.loads_[static_cast<int>(f)];
    // A malformed id is counted as a load, but it returns before Decide, so it uses no scripted
    // outcome and waits for no latency.
    if (!IsValidUnitId(unit)) {
        Kz::KzLog::Warning(kTag, std::string(AdFormatKey(f)) + " load refused: malformed ad unit id \"" + unit + "\"");
        const AdError e{AdError::InvalidRequest, "Invalid ad unit id: " + unit};
        if (done) s.Raise(0, [done, e] { done(nullptr, e); });
        return;
    }
    const Outcome o = s.Decide(f, unit);
    // Holding s by reference is sound here because ScheduleLoad checks alive_ before it calls the
    // answer.
    s.ScheduleLoad(f, unit, o.latency, [&s, unit, o, done](std::uint64_t) {
        if (!done) return;
        if (o.error) {
            s.Raise(0, [done, e = *o.error] { done(nullptr, e); });
            return;
        }
        auto ad = std::make_shared<T>(unit);
        ad->loadedAt_ = Clock().NowSeconds();
        ad->response_ = s.MakeResponse(o.latency);
        ad->paid_ = o.paid;
        s.Raise(0, [done, ad] { done(ad, std::nullopt); });
    });
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    MobileAds::LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, unitId, std::move(done));
}
void RewardedAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    MobileAds::LoadFullScreen<RewardedAd>(AdFormat::Rewarded, unitId, std::move(done));
}
void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    MobileAds::LoadFullScreen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unitId, std::move(done));
}
void AppOpenAd::Load(const std::string& unitId, const AdRequest&, LoadCallback done) {
    MobileAds::LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(done));
}

// ---- full-screen ads ----

FullScreenAd::FullScreenAd(AdFormat format, std::string unit) : format_(format), unit_(std::move(unit)) {}
FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::Destroyed() const {
    // Fire's jobs may ask this on the worker while the game destroys the ad on the main thread,
    // hence the lock.
    std::lock_guard lock(mu_);
    return destroyed_;
}

bool FullScreenAd::CanShowAd() const {
    // A load time of zero or less means the ad did not come from a completed load.
    if (shown_ || Destroyed() || loadedAt_ <= 0) return false;
    const double hours = format_ == AdFormat::AppOpen ? Config().Get("mobileAds.appOpenExpiryHours", 4.0)
                                                      : Config().Get("mobileAds.expiryHours", 1.0);
    // With the default of one hour, an ad loaded at second 1000 can be shown up to second 4599 and
    // has expired at 4600.
    return Clock().NowSeconds() < loadedAt_ + static_cast<std::int64_t>(hours * 3600);
}

void FullScreenAd::Destroy() {
    {
        std::lock_guard lock(mu_);
        if (destroyed_) return;
        // Set before the close below, so events still queued for this ad are dropped when Fire's
        // job runs.
        destroyed_ = true;
    }
    MobileAds* s = MobileAds::Existing();
    // Destroying the ad on screen takes it down without a closed event and without a held reward.
    if (s && s->current_.get() == this) s->Close(false);
}

// A destroyed ad is ignored silently; the other refusals reach the failure handler. An ad refused
// because another is showing is not marked as shown, so it can be tried again later.
void FullScreenAd::ShowAd(std::function<void(Reward)> onReward) {
    MobileAds& s = MobileAds::Instance();
    if (Destroyed()) return;
    auto self = shared_from_this();
    auto fail = [&](int code, std::string message) {
        Kz::KzLog::Warning(kTag, std::string(AdFormatKey(format_)) + " show failed: " + message);
        s.Fire(self, [e = AdError{code, std::move(message)}](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(e);
        });
    };
    // Tested before CanShowAd, which is also false for a shown ad and would report it as expired.
    if (shown_) return fail(AdError::AlreadyShown, "The ad has already been shown.");
    if (!CanShowAd()) return fail(AdError::Expired, "The ad has expired.");
    if (s.current_) return fail(AdError::NotReady, "Another full-screen ad is showing.");
    shown_ = true;
    onReward_ = std::move(onReward);
    s.Open(self);
}

// The job holds the ad, so it lives until delivery even if the game lets go of it. Destroyed is
// checked at delivery, not when the event is queued.
void MobileAds::Fire(const std::shared_ptr<FullScreenAd>& ad, std::function<void(FullScreenAd&)> call) {
    Raise(0, [ad, call] {
        if (!ad->Destroyed()) call(*ad);
    });
}

void MobileAds::Open(std::shared_ptr<FullScreenAd> ad) {
    current_ = ad;
    rewardHeld_ = false;
    const AdFormat f = ad->Format();
    const bool rewarded = f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
    const double countdown = Config().Get(Key(f, "countdown"), rewarded ? 15.0 : f == AdFormat::AppOpen ? 3.0 : 5.0);
    // Rewarded formats can be closed from the start, at the cost of the reward if the countdown
    // has not ended. The others become closeable when it ends, or at once if it is zero or less.
    closeable_ = rewarded || countdown <= 0;
    ShownAd entry;
    entry.format = f;
    entry.unit = ad->UnitId();
    entry.timeMs = Clock().NowMs();
    entry.adapter = ad->GetResponseInfo().mediationAdapterClassName;
    // Earn, Close and ClickCurrent mark the last entry, so it must belong to the ad that is
    // showing.
    shown_.push_back(std::move(entry));
    Kz::KzLog::Info(kTag, std::string(AdFormatKey(f)) + " opened: " + ad->UnitId());
    currentView_ = TestAdView::Open(AdCanvas(), f, ad->UnitId(), static_cast<float>(countdown), closeable_);
    // Tells the game it lost the foreground, as a real full-screen ad would; Close sends the
    // matching Resume.
    if (engine_ && Config().Get("mobileAds.pauseApp", true)) engine_->InjectEvent({Eng::PlatformEventType::Pause});
    Fire(ad, [](FullScreenAd& a) {
        if (a.OnAdFullScreenContentOpened) a.OnAdFullScreenContentOpened();
    });
    Fire(ad, [](FullScreenAd& a) {
        if (a.OnAdImpressionRecorded) a.OnAdImpressionRecorded();
    });
    // The value is copied into the event, which is queued after the opened and impression events.
    Fire(ad, [paid = ad->paid_](FullScreenAd& a) {
        if (a.OnAdPaid) a.OnAdPaid(paid);
    });
}

void MobileAds::Earn() {
    // The entry's rewarded flag lets a show earn only once, however often this is called.
    if (!current_ || shown_.empty() || shown_.back().rewarded) return;
    shown_.back().rewarded = true;
    Kz::KzLog::Info(kTag, std::string(AdFormatKey(current_->Format())) + " reward earned");
    if (Config().Get("mobileAds.quirks.rewardAfterClose", false)) {
        // With the quirk the reward waits for Close, which queues it after the closed event.
        rewardHeld_ = true;
        return;
    }
    Fire(current_, [](FullScreenAd& a) {
        if (a.onReward_) a.onReward_(Reward{});
    });
}

void MobileAds::Close(bool callbacks) {
    if (!current_) return;
    // Taken out of current_ before the view goes, so a nested Close returns at once and a handler
    // for the closed event can show the next ad. The local reference keeps the ad alive to the end
    // of this method.
    std::shared_ptr<FullScreenAd> ad = std::move(current_);
    current_.reset();
    if (Eng::Node* view = currentView_.Get()) view->Destroy();
    currentView_.Reset();
    if (!shown_.empty()) shown_.back().closed = true;
    Kz::KzLog::Info(kTag, std::string(AdFormatKey(ad->Format())) + " closed");
    if (callbacks) {
        Fire(ad, [](FullScreenAd& a) {
            if (a.OnAdFullScreenContentClosed) a.OnAdFullScreenContentClosed();
        });
        if (rewardHeld_)
            Fire(ad, [](FullScreenAd& a) {
                if (a.onReward_) a.onReward_(Reward{});
            });
    }
    // Cleared even when callbacks are off, so a held reward cannot pass to the next ad.
    rewardHeld_ = false;
    if (engine_ && Config().Get("mobileAds.pauseApp", true)) engine_->InjectEvent({Eng::PlatformEventType::Resume});
}

bool MobileAds::CloseCurrent() {
    // False tells the caller that nothing is showing or that the countdown still blocks closing.
    if (!current_ || !closeable_) return false;
    Close(true);
    return true;
}

bool MobileAds::ClickCurrent() {
    if (!current_) return false;
    if (!shown_.empty()) shown_.back().clicked = true;
    Fire(current_, [](FullScreenAd& a) {
        if (a.OnAdClicked) a.OnAdClicked();
    });
    return true;
}

void MobileAds::OnBack() {
    if (!current_) return;
    // The press is used up even if the ad cannot close yet, so the game underneath does not react
    // to it.
    if (engine_) engine_->GetScreen().ConsumeBack();
    CloseCurrent();
}

void MobileAds::CountdownEnded() {
    if (!current_) return;
    const AdFormat f = current_->Format();
    // A rewarded ad was closeable all along, so for it the end of the countdown brings the reward
    // instead.
    if (f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial)
        Earn();
    else
        closeable_ = true;
}

// ---- banners ----

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
    // Must be owned by a shared_ptr, because Load and Impression call shared_from_this.
    auto b = std::make_shared<BannerView>(unitId, size);
    b->position_ = position;
    auto& banners = MobileAds::Instance().banners_;
    // The list holds weak references and does not keep banners alive; entries for released banners
    // are cleared out on each creation.
    std::erase_if(banners, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners.push_back(b);
    return b;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, int x, int y) {
    auto b = Create(unitId, size, AdPosition::Top);
    b->SetPosition(x, y);
    return b;
}

BannerView::BannerView(std::string unit, AdSize size) : unit_(std::move(unit)), size_(size) {
    // Full width is resolved once, for portrait, so later changes of the screen do not alter the
    // size.
    if (size_.width == AdSize::kFullWidth) size_ = AdSize::AnchoredAdaptive(false);
}

void BannerView::LoadAd(const AdRequest&) { Load(); }

void BannerView::Load() {
    MobileAds& s = MobileAds::Instance();
    {
        std::lock_guard lock(mu_);
        if (destroyed_) return;
    }
    ++s.loads_[static_cast<int>(AdFormat::Banner)];
    // Each load retires the ones before it, together with their refresh timers. If the game loads
    // again 30 seconds after a fill, the timer of the earlier load finds a newer generation at 60
    // seconds and does nothing, so only one refresh chain runs.
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<BannerView> weak = shared_from_this();
    // Events hold the banner weakly and check destroyed_ at delivery. The lock is released before
    // the handler runs, so the handler may destroy the banner.
    auto raise = [&s, weak](std::function<void(BannerView&)> call) {
        s.Raise(0, [weak, call] {
            if (auto b = weak.lock()) {
                bool gone;
                {
                    std::lock_guard lock(b->mu_);
                    gone = b->destroyed_;
                }
                if (!gone) call(*b);
            }
        });
    };
    if (!MobileAds::IsValidUnitId(unit_)) {
        Kz::KzLog::Warning(kTag, "banner load refused: malformed ad unit id \"" + unit_ + "\"");
        raise([e = AdError{AdError::InvalidRequest, "Invalid ad unit id: " + unit_}](BannerView& b) {
            if (b.OnBannerAdLoadFailed) b.OnBannerAdLoadFailed(e);
        });
        // No refresh timer is set on this path, so a refused banner does not retry by itself.
        return;
    }
    const MobileAds::Outcome o = s.Decide(AdFormat::Banner, unit_);
    s.ScheduleLoad(AdFormat::Banner, unit_, o.latency, [&s, weak, generation, o, raise](std::uint64_t) {
        auto self = weak.lock();
        // The banner was released, reloaded or destroyed during the wait, so this answer no longer
        // counts.
        if (!self || self->generation_ != generation) return;
        {
            std::lock_guard lock(self->mu_);
            if (self->destroyed_) return;
        }
        if (o.error) {
            // A failed refresh also gives up the ad that was loaded before; the strip is synced to
            // match.
            self->loaded_ = false;
            TestBannerStrip::Sync(*self);
            raise([e = *o.error](BannerView& b) {
                if (b.OnBannerAdLoadFailed) b.OnBannerAdLoadFailed(e);
            });
        } else {
            self->loaded_ = true;
            // Each fill may record its own impression, refreshes included.
            self->impressed_ = false;
            self->response_ = s.MakeResponse(o.latency);
            self->paid_ = o.paid;
            TestBannerStrip::Sync(*self);
            raise([](BannerView& b) {
                if (b.OnBannerAdLoaded) b.OnBannerAdLoaded();
            });
            // Queued after the loaded event. For a hidden banner this does nothing, and Show
            // records the impression later.
            self->Impression();
        }
        // A banner reloads itself while it lives, filled or not.
        std::weak_ptr<int> alive = s.alive_;
        Loop().After(Config().Get("mobileAds.bannerRefresh", 60.0), [alive, weak, generation] {
            auto b = weak.lock();
            if (!alive.expired() && b && b->generation_ == generation) b->Load();
        });
    });
}

void BannerView::Impression() {
    // At most one impression per fill, and only while the banner is both loaded and visible.
    if (impressed_ || !loaded_ || !visible_) return;
    impressed_ = true;
    std::weak_ptr<BannerView> weak = shared_from_this();
    MobileAds& s = MobileAds::Instance();
    // The first pass raises the impression and the second the paid event. The value is copied,
    // since a later load may replace paid_ before delivery.
    for (int i = 0; i < 2; ++i)
        s.Raise(0, [weak, i, paid = paid_] {
            auto b = weak.lock();
            if (!b) return;
            {
                std::lock_guard lock(b->mu_);
                if (b->destroyed_) return;
            }
            if (i == 0 && b->OnAdImpressionRecorded) b->OnAdImpressionRecorded();
            if (i == 1 && b->OnAdPaid) b->OnAdPaid(paid);
        });
}

void BannerView::Show() {
    visible_ = true;
    TestBannerStrip::Sync(*this);
    Impression();
}

void BannerView::Hide() {
    visible_ = false;
    TestBannerStrip::Sync(*this);
}

void BannerView::Destroy() {
    {
        std::lock_guard lock(mu_);
        if (destroyed_) return;
        destroyed_ = true;
    }
    // Makes a pending answer or refresh timer stale, so neither can bring the banner back.
    ++generation_;
    loaded_ = false;
    TestBannerStrip::Sync(*this);
}

void BannerView::SetPosition(AdPosition position) {
    custom_ = false;
    position_ = position;
    TestBannerStrip::Sync(*this);
}

void BannerView::SetPosition(int x, int y) {
    custom_ = true;
    x_ = x;
    y_ = y;
    TestBannerStrip::Sync(*this);
}

float BannerView::GetHeightInPixels() const {
    Eng::Engine* e = Eng::CurrentEngine();
    const float dpi = e ? e->GetScreen().Dpi() : 160.f;
    // Converts dp to pixels against 160 dpi: a height of 54 at 320 dpi is 108 pixels. Without an
    // engine or a usable dpi, one dp is one pixel.
    return static_cast<float>(size_.height) * (dpi > 0 ? dpi : 160.f) / 160.f;
}

float BannerView::GetWidthInPixels() const {
    Eng::Engine* e = Eng::CurrentEngine();
    const float dpi = e ? e->GetScreen().Dpi() : 160.f;
    return static_cast<float>(size_.width) * (dpi > 0 ? dpi : 160.f) / 160.f;
}

BannerView* MobileAds::ShownBanner() const {
    for (const auto& w : banners_)
        if (auto b = w.lock())
            if (b->loaded_ && b->visible_ && !b->destroyed_) return b.get();
    return nullptr;
}

void MobileAds::ClickBanner(BannerView& banner) {
    // A click on a banner that is released before delivery is dropped.
    std::weak_ptr<BannerView> weak = banner.shared_from_this();
    Raise(0, [weak] {
        if (auto b = weak.lock())
            if (b->OnAdClicked) b->OnAdClicked();
    });
}

}  // namespace Svc
