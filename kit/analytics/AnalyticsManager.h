#pragma once
// AnalyticsManager is the one dispatcher through which the game and the ad kit send analytics
// events. It holds the backends, keeps every event in a cache until Init and sends the cache in
// order right after it, lets an event target all backends or one backend mode, filters names per
// mode, turns ad events and ad-kit errors into events, and reports the play-time milestones.
//
// Before Init the cache is bounded (kMaxCachedEvents): a dependency check that never answers must
// not grow it without end, so the oldest event is dropped, with one logged line per overflow.
//
// One per context (Instance()), kept for the whole run. It follows the engine's pause notice
// itself (backends' OnPause/OnResume). Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/AdBase.h"
#include "kit/ads/AdSdkError.h"
#include "kit/analytics/AnalyticsAbstract.h"
#include "kit/analytics/EventCache.h"

namespace Eng { class Engine; }

namespace Kz {

class AnalyticsManager {
public:
    using Mode = AnalyticsAbstract::Mode;
    using Backends = std::vector<std::shared_ptr<AnalyticsAbstract>>;
    using EventNameFilter = std::function<bool(const std::string& eventName)>;

    static constexpr const char* MESSAGE_ANALYTICS_INIT = "MESSAGE_ANALYTICS_INIT";
    static constexpr const char* Tag = "[Kz.ANALYTICS]";
    static constexpr const char* PrefsKey_IsTablet = "Kz_IsTablet";
    static constexpr int GameTimeMore20m = 1200;
    static constexpr int GameTimeMore30m = 1800;
    static constexpr int GameTimeMore40m = 2400;
    static constexpr std::size_t kMaxCachedEvents = 4000;

    AnalyticsManager();
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    static AnalyticsManager& Instance();

    // Nothing when already ready. Given backends replace the list (an empty list is a list);
    // none keeps it.
    void Init(std::optional<Backends> items = std::nullopt);
    bool isReady() const { return ready_; }
    const Backends& GetBackends() const { return analyticsList_; }

    void OnEvent(const std::string& eventName);
    void OnEvent(const std::string& eventName, Mode mode);
    void OnEvent(const std::string& eventName, float value);
    void OnEvent(const std::string& eventName, float value, Mode mode);
    // Sends the parameters {eventName: value}.
    void OnEvent(const std::string& eventName, const std::string& value, Mode mode);
    void OnEvent(const std::string& eventName, const EventValues& values);
    void OnEvent(const std::string& eventName, const EventValues& values, Mode mode);

    void StartLevel(const std::string& level01);
    void StartLevel(const std::string& level01, const std::string& level02);
    void FailLevel(const std::string& level01);
    void FailLevel(const std::string& level01, const std::string& level02);
    void FinishLevel(const std::string& level01);
    void FinishLevel(const std::string& level01, std::int32_t score);
    void FinishLevel(const std::string& level01, const std::string& level02);
    void FinishLevel(const std::string& level01, const std::string& level02, std::int32_t score);

    void BusinessEvent(const std::string& itemId, const std::string& currency, std::int32_t amount, float price,
                       const std::string& receipt);
    void SetCustomDimension01(const std::string& s);
    void SetCustomDimension02(const std::string& s);
    void SetCustomDimension03(const std::string& s);

    // Self-promotion: the package name without its dots goes to every backend at once, uncached.
    void OnAdRecommendEvent(const std::string& eventName, const std::string& packageName);

    // The ad kit's messages (subscribed at Init; public so the ad kit's tests can call them).
    void OnAdEvent(const AdBase* ad, AdEvent adEvent);
    void OnAdSdkErrorEvent(AdSdkError error);

    // Per frame: each play-time milestone once per run, by the engine's time since start.
    void LogGameTimeSpan();
    // Once per install: "Tablet" or "Phone".
    void LogIsTablet();

    // A filter returning false keeps the event from the backends of that mode.
    void SetModeValidEventNameDelegate(Mode mode, EventNameFilter filter);

    void OnPause();
    void OnResume();

    // Where "seconds since the app started" comes from: the engine's time by default.
    void SetTimeSource(std::function<double()> seconds) { timeSource_ = std::move(seconds); }
    // Whether this device is a tablet: the Android helper's test by default.
    void SetTabletTest(std::function<bool()> test) { tabletTest_ = std::move(test); }

    std::size_t CachedCount() const { return _eventCacheList.size(); }

private:
    void Cache(EventCache e);
    void Flush();
    void Send(const EventCache& e);
    void SendTo(AnalyticsAbstract& backend, const EventCache& e);
    template <class F>
    void ForEachBackend(F&& f);

    Backends analyticsList_;
    bool ready_ = false;
    std::map<Mode, EventNameFilter> _eventNameDelegates;
    std::deque<EventCache> _eventCacheList;
    bool flushing_ = false;
    bool overflowLogged_ = false;
    bool logGameTimeMore20m = true;
    bool logGameTimeMore30m = true;
    bool logGameTimeMore40m = true;
    bool subscribed_ = false;
    std::function<double()> timeSource_;
    std::function<bool()> tabletTest_;
    Eng::Engine* engine_ = nullptr;
    int pauseSlot_ = 0;
    std::shared_ptr<AnalyticsManager*> self_;  // reset on destruction; listeners check it
};

}  // namespace Kz
