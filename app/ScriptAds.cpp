/*
 * Builds the ad and consent parts of a scripted run's dump. AddAdDumpFields registers a listener
 * and two dump fields: the listener hands the ad kit's events to RecordOpen, and the fields build
 * their JSON afresh at each dump. The two sides share the OpenedBy map: RecordOpen stores an
 * adapter name under an index of the library's list of shown ads, and AdsDump looks it up by the
 * same index. Registration has to come before the first ad opens, since an open nobody recorded
 * leaves AdsDump with only a match by unit id.
 */
#include "app/ScriptAds.h"

#include <map>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "engine/Context.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/UmpManager.h"
#include "kit/core/Broadcaster.h"
#include "services/AndroidUtils.h"
#include "services/MobileAds.h"

namespace App {

namespace {

// There is no default case, so a compiler with switch warnings on can point out a format added to
// the enum but not here. Such a value would come out as an empty string.
const char* FormatName(Svc::AdFormat f) {
    switch (f) {
        case Svc::AdFormat::Banner: return "banner";
        case Svc::AdFormat::Interstitial: return "interstitial";
        case Svc::AdFormat::Rewarded: return "rewarded";
        case Svc::AdFormat::RewardedInterstitial: return "rewardedInterstitial";
        case Svc::AdFormat::AppOpen: return "appOpen";
    }
    return "";
}

// Keeps "never set" apart from a set false: an empty optional becomes null, a set one its value.
template <class T>
nlohmann::json OrNull(const std::optional<T>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// Which of the kit's adapters reported the open of each full-screen ad the library shows (by its
// index in the library's list): two adapters may serve the same unit.
struct OpenedBy {
    std::map<std::size_t, std::string> adapter;
};

// Relies on the library having added the ad to Shown() before the kit announces the open: the ad
// is then the last entry, so with three ads shown the name goes under index 2. Other events return
// early, or they would overwrite the name stored for the last ad.
void RecordOpen(Kz::AdBase* ad, Kz::AdEvent event) {
    using E = Kz::AdEvent;
    if (event != E::interstitial_opened && event != E::rewardvideo_opened && event != E::reward_inti_opened &&
        event != E::open_opened)
        return;
    const auto& shown = Svc::MobileAds::Instance().Shown();
    // With an empty list, size() - 1 would wrap round to the largest size_t and become a key.
    if (shown.empty()) return;
    for (const auto& [name, a] : Kz::AdSdk::Instance().adList)
        if (a.get() == ad) Eng::Single<OpenedBy>().adapter[shown.size() - 1] = name;
}

// The kit's adapter whose unit id this is ("" when none).
std::string AdapterOf(const std::string& unit) {
    // The first adapter in the list's order wins when several share a unit, which is why AdsDump
    // asks here only when no open was recorded.
    for (const auto& [name, ad] : Kz::AdSdk::Instance().adList) {
        if (!ad) continue;
        for (const std::string* id : {&ad->idBanner, &ad->idInterstitail, &ad->idVideo, &ad->idRewardedInti, &ad->idOpen})
            if (*id == unit) return name;
    }
    return "";
}

nlohmann::json Adapters() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, ad] : Kz::AdSdk::Instance().adList) {
        nlohmann::json loaded = nlohmann::json::array();
        // An adapter with a null pointer is still listed, with an empty `loaded` array.
        if (ad) {
            if (ad->IsBannerLoaded()) loaded.push_back("banner");
            if (ad->IsInterstitalLoaded()) loaded.push_back("interstitial");
            if (ad->IsVideoLoaded()) loaded.push_back("rewarded");
            if (ad->IsRewardedIntiLoaded()) loaded.push_back("rewardedInterstitial");
            if (ad->IsOpenLoaded()) loaded.push_back("appOpen");
        }
        out.push_back({{"name", name}, {"loaded", std::move(loaded)}});
    }
    return out;
}

nlohmann::json AdsDump() {
    Kz::AdConfig& config = Kz::AdConfig::Instance();
    Svc::MobileAds& ads = Svc::MobileAds::Instance();
    nlohmann::json out;
    out["ready"] = config.ready;
    // The provider the configuration came from once it is ready (the local defaults stand in for
    // a remote that never answered); until then the one start-up asks for.
    out["configMode"] = Kz::RemoteModeName(config.ready && config.remoteConfig ? config.remoteConfig->GetMode()
                                                                                : Kz::AdConfig::REMOTECONFIG_MODE());
    out["fullMode"] = config.full_mode;
    out["adapters"] = Adapters();
    out["banner"] = ads.ShownBanner() != nullptr;
    if (const Svc::FullScreenAd* up = ads.Current())
        out["fullScreen"] = {{"format", FormatName(up->Format())}, {"unit", up->UnitId()}};
    else
        out["fullScreen"] = nullptr;
    nlohmann::json shown = nlohmann::json::array();
    const auto& openedBy = Eng::Single<OpenedBy>().adapter;
    for (const Svc::ShownAd& s : ads.Shown()) {
        // The size of `shown` before the push is the index of `s` in the library's list, the key
        // RecordOpen used. The lookup must therefore stay ahead of push_back, and no ad may be
        // skipped in this loop.
        const auto by = openedBy.find(static_cast<std::size_t>(shown.size()));
        const std::string adapter = by != openedBy.end() ? by->second : AdapterOf(s.unit);
        shown.push_back({{"format", FormatName(s.format)}, {"adapter", adapter}, {"mediation", s.adapter}, {"unit", s.unit},
                         {"timeMs", s.timeMs}, {"rewarded", s.rewarded}, {"clicked", s.clicked},
                         {"closed", s.closed}});
    }
    out["shown"] = std::move(shown);
    out["opened"] = Svc::AndroidUtils::OpenedUrls();
    const Svc::PartnerConsent c = ads.Consent();
    out["partnerConsent"] = {{"ironSource", OrNull(c.ironSource)},
                             {"appLovin", OrNull(c.appLovin)},
                             {"unityGdprConsent", OrNull(c.unityGdprConsent)},
                             {"pangle", OrNull(c.pangle)}};
    return out;
}

nlohmann::json ConsentDump() {
    Kz::UmpManager& ump = Kz::UmpManager::Instance();
    // Read once, so the number and the name in the dump describe the same status.
    const std::int32_t status = ump.GetConsentStatus();
    return {{"status", status},
            {"statusName", Kz::UmpManager::StatusName(status)},
            {"canRequestAds", ump.CanRequestAds()},
            {"purposeConsents", Kz::UmpManager::GetPurposeConsents()}};
}

}  // namespace

void AddAdDumpFields(ScriptDriver& d) {
    Kz::Broadcaster::AddListener<Kz::AdBase*, Kz::AdEvent>("MESSAGE_ADSDK_EVENT", &RecordOpen);
    d.AddDumpField("ads", [] { return AdsDump(); });
    d.AddDumpField("consent", [] { return ConsentDump(); });
}

}  // namespace App
