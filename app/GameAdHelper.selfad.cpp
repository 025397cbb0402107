// The gift icon's calls into the self-promotion kit, apart from the rest of the kit's start-up.
#include "app/GameAdHelper.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/SelfAd.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/KzLog.h"
#include "table/KitSeam.h"

namespace App {

// Stores two callbacks in the KitSeam singleton and calls no ad code itself. Both look up the ad
// SDK at the moment they run, so installing them does not depend on the SDK being ready.
void InstallKitSelfAds() {
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    kit.giftCampaign = []() -> std::optional<Quen::KitSeam::GiftCampaign> {
        Kz::AdSdk& sdk = Kz::AdSdk::Instance();
        const bool allowed = sdk.IsShowSelfAd();
        if (!allowed) {
            Kz::KzLog::Debug(Kz::AdSdk::TAG, "AdSdk.Instance.IsShowSelfAd() : False");
            return std::nullopt;
        }
        std::shared_ptr<Kz::SelfAdCampaign> c = sdk.GetRecommendCampaign();
        if (!c) return std::nullopt;
        const std::string icon = c->GetIconUnit();
        // An offer needs both a campaign and a non-empty icon name. A missing one gives nullopt,
        // the same answer as when self ads are not allowed.
        if (icon.empty()) return std::nullopt;
        return Quen::KitSeam::GiftCampaign{c->id(), icon};
    };
    kit.giftClicked = [](const std::string& id) {
        Kz::AdSdk::Instance().ShowInterstitial(id, "IconInterstitial");
        Kz::AnalyticsManager::Instance().OnAdRecommendEvent("AD_RECOMMEND_ICON", id);
    };
}

}  // namespace App
