/*
 * Starts the attribution library once and passes it events, ad revenue and push tokens. Init takes
 * the app token from KzAdjustKey, starts the library and then subscribes to the Broadcaster, whose
 * ad and token messages come back in through OnAdEvent and OnFcmTokenReceived. Each reporting
 * method tests started_ before it touches the library, so calls made before Init, or after a
 * failed start, go no further than the log.
 */
#include "kit/analytics/KzAdjust.h"

#include <sstream>

#include "engine/Context.h"
#include "kit/ads/MsgDefine.h"
#include "kit/analytics/KzAdjustKey.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/Adjust.h"

namespace Kz {

namespace {

// Default stream formatting keeps six significant digits, so 0.00123456789 reads 0.00123457. That
// is enough for the log line; the library is given the full double.
std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

Svc::Adjust& Library() { return Eng::Single<Svc::Adjust>(); }

// The library's callbacks: they run on its worker thread and only log (KzLog takes any thread).
void AttachCallbacks(Svc::AdjustConfig& config) {
    config.eventSuccess = [](const Svc::AdjustEventSuccess& r) {
        KzLog::Debug(KzAdjust::Tag, "EventSuccessCallback");
        if (!r.message.empty()) KzLog::Debug(KzAdjust::Tag, "EventSuccessCallback Message: " + r.message);
    };
    config.eventFailure = [](const Svc::AdjustEventFailure& r) {
        KzLog::Debug(KzAdjust::Tag, "EventFailureCallback");
        if (!r.message.empty()) KzLog::Debug(KzAdjust::Tag, "EventFailureCallback Message: " + r.message);
    };
    config.sessionSuccess = [](const Svc::AdjustSessionSuccess& r) {
        KzLog::Debug(KzAdjust::Tag, "SessionSuccessCallback");
        if (!r.message.empty()) KzLog::Debug(KzAdjust::Tag, "SessionSuccessCallback Message: " + r.message);
    };
    config.sessionFailure = [](const Svc::AdjustSessionFailure& r) {
        KzLog::Debug(KzAdjust::Tag, "SessionFailureCallback");
        if (!r.message.empty()) KzLog::Debug(KzAdjust::Tag, "SessionFailureCallback Message: " + r.message);
    };
    config.deferredDeeplink = [](const std::string& link) {
        KzLog::Debug(KzAdjust::Tag, "DeferredDeeplinkCallback");
        if (!link.empty()) KzLog::Debug(KzAdjust::Tag, "DeferredDeeplinkCallback: " + link);
        return true;
    };
    config.attributionChanged = [](const Svc::AdjustAttribution& a) {
        KzLog::Debug(KzAdjust::Tag, "Attribution changed!");
        // The table points into `a`, so it must not outlive this call.
        const std::pair<const char*, const std::string*> fields[] = {
            {"Tracker name: ", &a.trackerName}, {"Tracker token: ", &a.trackerToken}, {"Network: ", &a.network},
            {"Campaign: ", &a.campaign},        {"Adgroup: ", &a.adgroup},            {"Creative: ", &a.creative},
            {"Click label: ", &a.clickLabel}};
        for (const auto& [label, value] : fields)
            if (!value->empty()) KzLog::Debug(KzAdjust::Tag, label + *value);
    };
}

}  // namespace

// self_ is a shared cell holding this object's address. Listeners keep only a weak pointer to the
// cell, so they neither extend its life nor hold a bare `this`.
KzAdjust::KzAdjust() : self_(std::make_shared<KzAdjust*>(this)) {}

// The broadcaster listeners are not removed here; clearing the cell and then releasing it is what
// turns them into no-ops.
KzAdjust::~KzAdjust() { *self_ = nullptr; }

KzAdjust& KzAdjust::Instance() { return Eng::Single<KzAdjust>(); }

void KzAdjust::Init() {
    // A second run would add both listeners again and report each ad click twice. The flag is set
    // before the work, so a failed start is not retried either.
    if (inited_) return;
    inited_ = true;
    const std::string& appToken = KzAdjustKey::Get().app_id;
    if (appToken.empty()) {
        KzLog::Error(Tag, "no valid app token; attribution is off");
    } else {
        Svc::AdjustConfig config;
        config.appToken = appToken;
        config.environment = Svc::AdjustEnvironment::Production;
        config.allowSuppressLogLevel = true;
        config.logLevel = Svc::AdjustLogLevel::Suppress;
        AttachCallbacks(config);
        Svc::Adjust& library = Library();
        library.InitSdk(config);
        // The library's own answer decides, since InitSdk returns nothing here to tell whether the
        // configuration was accepted.
        started_ = library.Started();
    }
    // Subscribing happens even when the library did not start; the handlers then just log.
    std::weak_ptr<KzAdjust*> weak = self_;
    // The template types must match those of the broadcast exactly, or Broadcaster skips this
    // listener and logs a mismatch.
    Broadcaster::AddListener<AdBase*, AdEvent>(MsgDefine::MESSAGE_ADSDK_EVENT, [weak](AdBase* ad, AdEvent e) {
        if (auto s = weak.lock(); s && *s) (*s)->OnAdEvent(ad, e);
    });
    Broadcaster::AddListener<std::string>(MsgDefine::MESSAGE_FCM_TOKEN_RECEIVED, [weak](const std::string& token) {
        if (auto s = weak.lock(); s && *s) (*s)->OnFcmTokenReceived(token);
    });
}

void KzAdjust::TrackEvent(const std::string& eventName) {
    // A token that KzAdjustKey rejected arrives here as an empty string, for example on a banner
    // click without a valid banner_tap.
    if (eventName.empty()) {
        KzLog::Error(Tag, "trackEvent error! eventName is empty.");
        return;
    }
    KzLog::Debug(Tag, "trackEvent: " + eventName);
    if (started_) Library().TrackEvent(Svc::AdjustEvent(eventName));
}

void KzAdjust::TrackImpressionDataAdmob(double revenue, const std::string& currency, const std::string& adSourceName) {
    // Micros to whole units: 2500 becomes 0.0025.
    const double units = revenue / 1000000.0;
    if (started_) Library().TrackAdRevenue(Svc::AdjustAdRevenue{kAdRevenueSource, units, currency, adSourceName});
    KzLog::Debug(Tag, "trackAdRevenue: " + NumberText(units) + ",currency:" + currency + ",adSourceName:" + adSourceName);
}

void KzAdjust::OnAdEvent(const AdBase*, AdEvent adEvent) {
    const KzAdjustKey& keys = KzAdjustKey::Get();
    switch (adEvent) {
        case AdEvent::banner_click: TrackEvent(keys.banner_tap); break;
        case AdEvent::interstitial_click: TrackEvent(keys.interstitial_tap); break;
        case AdEvent::rewardvideo_click: TrackEvent(keys.video_tap); break;
        default: break;
    }
}

void KzAdjust::OnFcmTokenReceived(const std::string& token) {
    // An empty token returns early, so it cannot replace one that was set before.
    if (token.empty()) return;
    if (started_) Library().SetPushToken(token);
    KzLog::Debug(Tag, "SetPushToken:");
}

}  // namespace Kz
