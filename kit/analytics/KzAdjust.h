#pragma once
// KzAdjust wraps the attribution library: it starts it with the app token, tracks the milestone
// and ad-click events by their tokens (KzAdjustKey), reports each AdMob impression's revenue and
// hands on the push token. The library's callbacks only log, under "[Kz.Adjust]"; they may come
// from the library's worker thread and touch nothing of this object, so a late one during
// shutdown reaches nothing destroyed. A missing or wrong app token leaves the library unstarted
// and every call only logs. The push token is never logged.
//
// One per context (Instance()), brought up by the game's analytics at start-up. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "kit/ads/AdBase.h"

namespace Kz {

class KzAdjust {
public:
    static constexpr const char* Tag = "[Kz.Adjust]";
    static constexpr const char* kAdRevenueSource = "admob_sdk";

    KzAdjust();
    ~KzAdjust();
    KzAdjust(const KzAdjust&) = delete;
    KzAdjust& operator=(const KzAdjust&) = delete;

    static KzAdjust& Instance();

    // Configures and starts the library, then listens for ad events and push tokens. Once.
    void Init();
    bool Started() const { return started_; }
    // `eventName` is an event token.
    void TrackEvent(const std::string& eventName);
    // `revenue` in micros of `currency`; reported in currency units with the source "admob_sdk".
    void TrackImpressionDataAdmob(double revenue, const std::string& currency, const std::string& adSourceName);
    // Ad clicks become the tap tokens; every other ad event is ignored.
    void OnAdEvent(const AdBase* ad, AdEvent adEvent);
    void OnFcmTokenReceived(const std::string& token);

private:
    bool inited_ = false;
    bool started_ = false;
    std::shared_ptr<KzAdjust*> self_;  // reset on destruction; listeners check it
};

}  // namespace Kz
