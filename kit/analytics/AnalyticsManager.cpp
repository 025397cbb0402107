/*
 * Routes analytics events from callers, ad-kit messages and timers to the registered backends.
 * Named events take one path: OnEvent wraps them in an EventCache, Cache queues them, Flush drains
 * the queue in order, and Send and SendTo pick the backends and the overload. Level, purchase,
 * dimension, recommendation and ad events skip that queue and go straight to the backends. The
 * backend list is filled only by Init, so such a direct call made earlier reaches nobody and is
 * not replayed.
 */
#include "kit/analytics/AnalyticsManager.h"

#include <cmath>
#include <sstream>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "kit/ads/MsgDefine.h"
#include "kit/analytics/EventDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/AndroidUtils.h"

namespace Kz {

namespace {

// Used for log text only. The stream's default precision keeps six significant digits, so 1234567
// prints as 1.23457e+06, while the event itself carries the float unchanged.
std::string FloatText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Both pointers refer to EventDefine's static constants, so a copy is cheap and stays valid.
struct AdEventForm {
    const char* form;
    const char* action;
};

// The ad events analytics reports, as (form, action); every other event is not reported.
std::optional<AdEventForm> MapAdEvent(AdEvent e) {
    using D = EventDefine;
    // A shown banner and an opened interstitial or reward video all become the action "Open"; only
    // reward videos have a "Finished" row.
    switch (e) {
        case AdEvent::banner_request: return AdEventForm{D::ADBanner, D::AdActionRequest};
        case AdEvent::banner_loaded: return AdEventForm{D::ADBanner, D::AdActionLoaded};
        case AdEvent::banner_failed: return AdEventForm{D::ADBanner, D::AdActionFail};
        case AdEvent::banner_click: return AdEventForm{D::ADBanner, D::AdActionClick};
        case AdEvent::banner_show: return AdEventForm{D::ADBanner, D::AdActionOpen};
        case AdEvent::interstitial_request: return AdEventForm{D::ADInterstitial, D::AdActionRequest};
        case AdEvent::interstitial_loaded: return AdEventForm{D::ADInterstitial, D::AdActionLoaded};
        case AdEvent::interstitial_failed: return AdEventForm{D::ADInterstitial, D::AdActionFail};
        case AdEvent::interstitial_opened: return AdEventForm{D::ADInterstitial, D::AdActionOpen};
        case AdEvent::interstitial_click: return AdEventForm{D::ADInterstitial, D::AdActionClick};
        case AdEvent::rewardvideo_request: return AdEventForm{D::ADRewardVideo, D::AdActionRequest};
        case AdEvent::rewardvideo_loaded: return AdEventForm{D::ADRewardVideo, D::AdActionLoaded};
        case AdEvent::rewardvideo_failed: return AdEventForm{D::ADRewardVideo, D::AdActionFail};
        case AdEvent::rewardvideo_click: return AdEventForm{D::ADRewardVideo, D::AdActionClick};
        case AdEvent::rewardvideo_opened: return AdEventForm{D::ADRewardVideo, D::AdActionOpen};
        case AdEvent::rewardvideo_finished: return AdEventForm{D::ADRewardVideo, D::AdActionFinished};
        default: return std::nullopt;
    }
}

}  // namespace

AnalyticsManager::AnalyticsManager()
    : tabletTest_([] { return Svc::AndroidUtils::IsTablet(); }), self_(std::make_shared<AnalyticsManager*>(this)) {
    engine_ = Eng::CurrentEngine();
    // With no current engine the time source stays empty, so LogGameTimeSpan does nothing until
    // SetTimeSource supplies one, and no pause notices arrive.
    if (engine_) {
        timeSource_ = [e = engine_] { return e->TimeExact(); };
        pauseSlot_ = engine_->GetScreen().onPause.Add([this](bool paused) { paused ? OnPause() : OnResume(); });
    }
}

// The broadcaster's listeners are not removed here. They find out through self_: their weak
// pointer expires with it, and the null covers a listener still holding a lock.
AnalyticsManager::~AnalyticsManager() {
    *self_ = nullptr;
    // The pause callback captures this directly, so it has to be removed before the object goes.
    // Slot 0 means that nothing was subscribed.
    if (engine_ && pauseSlot_) engine_->GetScreen().onPause.Remove(pauseSlot_);
}

AnalyticsManager& AnalyticsManager::Instance() { return Eng::Single<AnalyticsManager>(); }

template <class F>
void AnalyticsManager::ForEachBackend(F&& f) {
    // A copy: a backend's call may not change the list under us.
    Backends list = analyticsList_;
    // The copied shared pointers also keep each backend alive until the pass ends. Null entries
    // are allowed and skipped.
    for (auto& b : list)
        if (b) f(*b);
}

void AnalyticsManager::Init(std::optional<Backends> items) {
    if (ready_) return;
    if (items) analyticsList_ = std::move(*items);
    ForEachBackend([](AnalyticsAbstract& b) { b.Init(); });
    if (!subscribed_) {
        subscribed_ = true;
        // The listeners outlive this object if it is destroyed, so they capture a weak pointer to
        // self_ instead of this.
        std::weak_ptr<AnalyticsManager*> weak = self_;
        Broadcaster::AddListener<AdBase*, AdEvent>(MsgDefine::MESSAGE_ADSDK_EVENT,
                                                         [weak](AdBase* ad, AdEvent e) {
                                                             if (auto s = weak.lock(); s && *s) (*s)->OnAdEvent(ad, e);
                                                         });
        Broadcaster::AddListener<AdSdkError>(MsgDefine::MESSAGE_ADSDK_ERROR_EVENT, [weak](AdSdkError err) {
            if (auto s = weak.lock(); s && *s) (*s)->OnAdSdkErrorEvent(err);
        });
    }
    // Set only after the backends' own Init, so an event sent from inside one of them waits in the
    // queue instead of reaching backends not yet initialised. It is set before the broadcast so
    // that listeners see a ready manager; an event they send joins the back of the queue and
    // flushes the older ones first.
    ready_ = true;
    KzLog::Debug(Tag, "Init backends: " + std::to_string(analyticsList_.size()) + " ,cached events: " +
                          std::to_string(_eventCacheList.size()) + "; " + MESSAGE_ANALYTICS_INIT);
    Broadcaster::Broadcast<>(MESSAGE_ANALYTICS_INIT);
    Flush();
}

// ---- events ----

void AnalyticsManager::Cache(EventCache e) {
    // The limit applies only before Init; afterwards each new event triggers a flush. With 4000
    // events waiting, the 4001st pushes out the first and the count stays at 4000. The overflow
    // flag is not reset, so the warning appears once per manager.
    if (!ready_ && _eventCacheList.size() >= kMaxCachedEvents) {
        if (!overflowLogged_) {
            overflowLogged_ = true;
            KzLog::Warning(Tag, "event cache full (" + std::to_string(kMaxCachedEvents) +
                                    " events before Init); dropping the oldest");
        }
        _eventCacheList.pop_front();
    }
    _eventCacheList.push_back(std::move(e));
    if (ready_) Flush();
}

void AnalyticsManager::Flush() {
    // An event sent while flushing joins the end of the queue, so the order holds.
    if (flushing_) return;
    // Marks the drain as running. If A and C are queued and sending A raises B, the nested Flush
    // returns at once and this loop sends C, then B.
    flushing_ = true;
    while (!_eventCacheList.empty()) {
        // The event is moved out and popped before it is sent, because a backend or filter may
        // append to the queue during Send.
        EventCache e = std::move(_eventCacheList.front());
        _eventCacheList.pop_front();
        Send(e);
    }
    flushing_ = false;
}

void AnalyticsManager::Send(const EventCache& e) {
    // Undefine doubles as "every backend", so a backend that keeps the base class's mode cannot be
    // targeted on its own.
    if (e.mode == Mode::Undefine) {
        ForEachBackend([&](AnalyticsAbstract& b) { SendTo(b, e); });
        return;
    }
    // Only the first non-null backend with the wanted mode gets the event, even if others share
    // that mode; with no match the event is dropped. The temporary copy of the list lives for the
    // whole loop.
    for (auto& b : Backends(analyticsList_)) {
        if (b && b->GetMode() == e.mode) {
            SendTo(*b, e);
            return;
        }
    }
}

void AnalyticsManager::SendTo(AnalyticsAbstract& backend, const EventCache& e) {
    // The filter is looked up by the backend's mode, not the event's target, so it also applies to
    // events meant for all. It runs at sending time, which means a filter set before Init governs
    // the cached events too. A missing or empty filter lets every name through.
    auto filter = _eventNameDelegates.find(backend.GetMode());
    if (filter != _eventNameDelegates.end() && filter->second && !filter->second(e.eventName)) return;
    switch (e.paramType) {
        case EventParamType::Float: backend.OnEvent(e.eventName, e.value); break;
        case EventParamType::Dict: backend.OnEvent(e.eventName, e.values); break;
        case EventParamType::None: backend.OnEvent(e.eventName); break;
    }
}

void AnalyticsManager::OnEvent(const std::string& eventName) { OnEvent(eventName, Mode::Undefine); }

void AnalyticsManager::OnEvent(const std::string& eventName, Mode mode) {
    KzLog::Debug(Tag, "OnEvent eventName : " + eventName);
    // The zero and the empty map only fill the fields that the None form leaves unread in SendTo.
    Cache(EventCache{EventParamType::None, eventName, 0, {}, mode});
}

void AnalyticsManager::OnEvent(const std::string& eventName, float value) { OnEvent(eventName, value, Mode::Undefine); }

void AnalyticsManager::OnEvent(const std::string& eventName, float value, Mode mode) {
    KzLog::Debug(Tag, "OnEvent eventName : " + eventName + " ,value : " + FloatText(value));
    Cache(EventCache{EventParamType::Float, eventName, value, {}, mode});
}

void AnalyticsManager::OnEvent(const std::string& eventName, const std::string& value, Mode mode) {
    // For example, name "Theme" with value "dark" is sent as the event "Theme" with the parameters
    // {"Theme": "dark"}.
    OnEvent(eventName, EventValues{{eventName, value}}, mode);
}

void AnalyticsManager::OnEvent(const std::string& eventName, const EventValues& values) {
    OnEvent(eventName, values, Mode::Undefine);
}

void AnalyticsManager::OnEvent(const std::string& eventName, const EventValues& values, Mode mode) {
    KzLog::Debug(Tag, "OnEvent eventName : " + eventName);
    Cache(EventCache{EventParamType::Dict, eventName, 0, values, mode});
}

// ---- levels ----

void AnalyticsManager::StartLevel(const std::string& level01) {
    KzLog::Debug(Tag, "StartLevel level01: " + level01 + " ,level02: ");
    ForEachBackend([&](AnalyticsAbstract& b) { b.StartLevel(level01, std::nullopt); });
}

void AnalyticsManager::StartLevel(const std::string& level01, const std::string& level02) {
    KzLog::Debug(Tag, "StartLevel level01: " + level01 + " ,level02: " + level02);
    // The second name arrives as a present optional even when it is an empty string, unlike the
    // one-name form, which passes nullopt.
    ForEachBackend([&](AnalyticsAbstract& b) { b.StartLevel(level01, level02); });
}

void AnalyticsManager::FailLevel(const std::string& level01) {
    KzLog::Debug(Tag, "FailLevel level01: " + level01 + " ,level02: ");
    ForEachBackend([&](AnalyticsAbstract& b) { b.FailLevel(level01, std::nullopt); });
}

void AnalyticsManager::FailLevel(const std::string& level01, const std::string& level02) {
    KzLog::Debug(Tag, "FailLevel level01: " + level01 + " ,level02: " + level02);
    ForEachBackend([&](AnalyticsAbstract& b) { b.FailLevel(level01, level02); });
}

// A missing score becomes 0, so backends get the overload with a score from every FinishLevel form
// here. A backend that overrides only the scoreless one is not called.
void AnalyticsManager::FinishLevel(const std::string& level01) { FinishLevel(level01, 0); }

void AnalyticsManager::FinishLevel(const std::string& level01, std::int32_t score) {
    KzLog::Debug(Tag, "FinishLevel level01: " + level01 + " ,level02: " + ",score: " + std::to_string(score));
    ForEachBackend([&](AnalyticsAbstract& b) { b.FinishLevel(level01, std::nullopt, score); });
}

void AnalyticsManager::FinishLevel(const std::string& level01, const std::string& level02) {
    FinishLevel(level01, level02, 0);
}

void AnalyticsManager::FinishLevel(const std::string& level01, const std::string& level02, std::int32_t score) {
    KzLog::Debug(Tag, "FinishLevel level01: " + level01 + " ,level02: " + level02 + ",score: " + std::to_string(score));
    ForEachBackend([&](AnalyticsAbstract& b) { b.FinishLevel(level01, level02, score); });
}

// ---- the rest ----

void AnalyticsManager::BusinessEvent(const std::string& itemId, const std::string& currency, std::int32_t amount,
                                     float price, const std::string& receipt) {
    KzLog::Debug(Tag, "BusinessEvent itemId:" + itemId + ",amount:" + std::to_string(amount) + ",currency:" + currency +
                          ",receipt:" + receipt);
    ForEachBackend([&](AnalyticsAbstract& b) { b.OnBusinessEvent(itemId, currency, amount, price, receipt); });
}

void AnalyticsManager::SetCustomDimension01(const std::string& s) {
    // The value is not remembered here, so a backend sees only what is set after Init has filled
    // the list.
    ForEachBackend([&](AnalyticsAbstract& b) { b.SetCustomDimension01(s); });
}
void AnalyticsManager::SetCustomDimension02(const std::string& s) {
    ForEachBackend([&](AnalyticsAbstract& b) { b.SetCustomDimension02(s); });
}
void AnalyticsManager::SetCustomDimension03(const std::string& s) {
    ForEachBackend([&](AnalyticsAbstract& b) { b.SetCustomDimension03(s); });
}

void AnalyticsManager::OnAdRecommendEvent(const std::string& eventName, const std::string& packageName) {
    // Stripping the dots turns "com.example.game" into "comexamplegame".
    std::string value;
    value.reserve(packageName.size());
    for (char c : packageName)
        if (c != '.') value += c;
    ForEachBackend([&](AnalyticsAbstract& b) { b.OnRecommendEvent(eventName, value); });
}

void AnalyticsManager::OnAdEvent(const AdBase* ad, AdEvent adEvent) {
    KzLog::Debug(Tag, "OnAdEvent : " + AdEventName(adEvent));
    const auto mapped = MapAdEvent(adEvent);
    // An event without a mapping leaves only the debug line above and goes no further.
    if (!mapped) return;
    // A null ad is accepted and gives an empty adapter text.
    const std::string adType = ad ? ad->ToString() : std::string();
    KzLog::Debug(Tag, std::string("OnAdEvent adForm: ") + mapped->form + ",adAction:" + mapped->action +
                          ",adType:" + adType);
    ForEachBackend([&](AnalyticsAbstract& b) { b.OnAdEvent(mapped->form, mapped->action, adType); });
}

void AnalyticsManager::OnAdSdkErrorEvent(AdSdkError error) {
    const std::string name = EventDefine::SdkErrorEventKey(error);
    // An empty name marks an error that is not reported. The others go through OnEvent, so unlike
    // ad events they are queued if Init has not finished.
    if (!name.empty()) OnEvent(name, Mode::Undefine);
}

void AnalyticsManager::LogGameTimeSpan() {
    // Leaves early once all three milestones are sent. Before Init the flags stay set, so a
    // milestone passed by then is still reported on a later call.
    if (!ready_ || !(logGameTimeMore20m || logGameTimeMore30m || logGameTimeMore40m) || !timeSource_) return;
    const double seconds = timeSource_();
    // An infinite time would pass every threshold at once, and NaN has no meaningful order, so
    // both are ignored.
    if (!std::isfinite(seconds)) return;
    const double t = std::floor(seconds);
    // The checks are independent rather than chained: a first call at 1900 seconds sends the 20
    // and 30 minute events together and leaves the 40 minute one pending. Clearing each flag
    // before sending stops a nested call from repeating it.
    if (logGameTimeMore20m && t >= GameTimeMore20m) {
        logGameTimeMore20m = false;
        OnEvent("GameTimeMore20Min");
    }
    if (logGameTimeMore30m && t >= GameTimeMore30m) {
        logGameTimeMore30m = false;
        OnEvent("GameTimeMore30Min");
    }
    if (logGameTimeMore40m && t >= GameTimeMore40m) {
        logGameTimeMore40m = false;
        OnEvent("GameTimeMore40Min");
    }
}

void AnalyticsManager::LogIsTablet() {
    if (KzPlayerPrefs::GetBool(PrefsKey_IsTablet, false)) return;
    // An empty test function counts as a phone.
    const bool tablet = tabletTest_ && tabletTest_();
    OnEvent(tablet ? "Tablet" : "Phone");
    // The flag is saved once the event has been handed to OnEvent, which may still be holding it
    // in the queue.
    KzPlayerPrefs::SaveBool(PrefsKey_IsTablet, true);
}

void AnalyticsManager::SetModeValidEventNameDelegate(Mode mode, EventNameFilter filter) {
    // A later filter for the same mode replaces the earlier one, and an empty function lifts the
    // restriction.
    _eventNameDelegates[mode] = std::move(filter);
}

void AnalyticsManager::OnPause() {
    ForEachBackend([](AnalyticsAbstract& b) { b.OnPause(); });
}

void AnalyticsManager::OnResume() {
    ForEachBackend([](AnalyticsAbstract& b) { b.OnResume(); });
}

}  // namespace Kz
