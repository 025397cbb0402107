#pragma once
// SelfAdWrapper is the self-promotion adapter "own": it takes part in the interstitial choice with
// its "full_opts" priority and shows a campaign's picture full-screen in the kit's own view
// "KzAdsWindow" (SelfAdInterstitial) on the ad canvas. It has no banner, rewarded or app-open ads.
//
// It counts as loaded only when a picture for the screen's current orientation is ready, and a
// show that can show nothing (self-promotion not allowed, no ready campaign) reports
// interstitial_show_failed, so the orchestrator allows resume ads again and may choose another
// adapter next time. A shown view reports interstitial_opened and interstitial_show_success, and
// interstitial_closed when it closes (by its button, a tap on the picture or the back key).
//
// Created by the adapter factory, owned by the orchestrator for the whole run. Main thread only.
#include <memory>
#include <string>

#include "engine/Node.h"
#include "kit/ads/AdBase.h"

namespace Kz {

class SelfAdCampaign;

class SelfAdWrapper : public AdSelfBase {
public:
    // Room left under the self-promotion views for a banner at the bottom, in canvas units.
    static constexpr float BANNER_HEIGHT = 100;
    static constexpr const char* kName = "own";

    std::string ToString() const override { return kName; }
    void Init(Eng::Node* go, AdEventCallback callback) override;
    bool IsBannerLoaded() const override { return false; }
    bool IsInterstitalLoaded() const override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    // Shows the campaign of that id (adUnit) with a tracking label.
    void ShowInterstitial(const std::string& adUnit, const std::string& tracking) override;
    void ShowCampaign(const std::shared_ptr<SelfAdCampaign>& campaign, const std::string& tracking);

    // The full-screen view, made on first use.
    Eng::NodeRef uiInterstitial;

private:
    bool ShowFailed(const std::string& why);
};

}  // namespace Kz
