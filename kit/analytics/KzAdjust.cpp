#include "kit/analytics/KzAdjust.h"

#include <sstream>

#include "engine/Context.h"
#include "kit/ads/MsgDefine.h"
#include "kit/analytics/AdjustLink.h"
#include "kit/analytics/KzAdjustKey.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"

namespace Kz {

namespace {

std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

KzAdjust::KzAdjust() : self_(std::make_shared<KzAdjust*>(this)) {}

KzAdjust::~KzAdjust() { *self_ = nullptr; }

KzAdjust& KzAdjust::Instance() { return Eng::Single<KzAdjust>(); }

void KzAdjust::Init() {
    if (inited_) return;
    inited_ = true;
    const std::string& appToken = KzAdjustKey::Get().app_id;
    if (appToken.empty()) {
        KzLog::Error(Tag, "no valid app token; attribution is off");
    } else {
        started_ = AdjustLink::Start(appToken);
    }
    std::weak_ptr<KzAdjust*> weak = self_;
    Broadcaster::AddListener<AdBase*, AdEvent>(MsgDefine::MESSAGE_ADSDK_EVENT, [weak](AdBase* ad, AdEvent e) {
        if (auto s = weak.lock(); s && *s) (*s)->OnAdEvent(ad, e);
    });
    Broadcaster::AddListener<std::string>(MsgDefine::MESSAGE_FCM_TOKEN_RECEIVED, [weak](const std::string& token) {
        if (auto s = weak.lock(); s && *s) (*s)->OnFcmTokenReceived(token);
    });
}

void KzAdjust::TrackEvent(const std::string& eventName) {
    if (eventName.empty()) {
        KzLog::Error(Tag, "trackEvent error! eventName is empty.");
        return;
    }
    KzLog::Debug(Tag, "trackEvent: " + eventName);
    if (started_) AdjustLink::TrackEvent(eventName);
}

void KzAdjust::TrackImpressionDataAdmob(double revenue, const std::string& currency, const std::string& adSourceName) {
    const double units = revenue / 1000000.0;
    if (started_) AdjustLink::TrackAdRevenue(kAdRevenueSource, units, currency, adSourceName);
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
    if (token.empty()) return;
    if (started_) AdjustLink::SetPushToken(token);
    KzLog::Debug(Tag, "SetPushToken:");
}

}  // namespace Kz
