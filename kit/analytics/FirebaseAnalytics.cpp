/*
 * Translates dispatcher calls into LogEvent calls on the context's shared Firebase service. Named
 * events must pass Sends, while ad, recommendation and purchase events check readiness alone.
 * Nothing is stored, so a call that fails its check is dropped.
 */
#include "kit/analytics/FirebaseAnalytics.h"

#include "engine/Context.h"
#include "services/Firebase.h"

namespace Kz {

namespace {
Svc::FirebaseAnalytics& Library() { return Eng::Single<Svc::FirebaseAnalytics>(); }
}  // namespace

bool FirebaseAnalytics::Sends(const std::string& eventName) const {
    return isReady && eventName.find(':') == std::string::npos;
}

void FirebaseAnalytics::OnEvent(const std::string& eventName) {
    if (Sends(eventName)) Library().LogEvent(eventName);
}

void FirebaseAnalytics::OnEvent(const std::string& eventName, float value) {
    // The number travels as a parameter named after the event: "Score" with 3 is logged as "Score"
    // {"Score": 3.0}.
    if (Sends(eventName)) Library().LogEvent(eventName, {{eventName, static_cast<double>(value)}});
}

void FirebaseAnalytics::OnEvent(const std::string& eventName, const EventValues& values) {
    if (!Sends(eventName)) return;
    std::vector<Svc::AnalyticsParam> params;
    params.reserve(values.size());
    // The values stay text, even when they look like numbers.
    for (const auto& [k, v] : values) params.push_back({k, v});
    Library().LogEvent(eventName, params);
}

void FirebaseAnalytics::OnAdEvent(const std::string& adForm, const std::string& adAction, const std::string& adType) {
    if (isReady) Library().LogEvent(adForm, {{adAction, adType}});
}

void FirebaseAnalytics::OnRecommendEvent(const std::string& eventName, const std::string& value) {
    if (isReady) Library().LogEvent(eventName, {{eventName, value}});
}

void FirebaseAnalytics::OnBusinessEvent(const std::string& itemId, const std::string& currency, std::int32_t amount,
                                        float price, const std::string&) {
    if (!isReady) return;
    std::vector<Svc::AnalyticsParam> params;
    // An empty item or currency is left out instead of being sent as blank text; amount and price
    // are sent even when zero. The receipt is not forwarded.
    if (!itemId.empty()) params.push_back({"itemId", itemId});
    if (!currency.empty()) params.push_back({"currency", currency});
    params.push_back({"amount", static_cast<std::int64_t>(amount)});
    params.push_back({"price", static_cast<double>(price)});
    Library().LogEvent(Svc::FirebaseAnalytics::kEventPurchase, params);
}

}  // namespace Kz
