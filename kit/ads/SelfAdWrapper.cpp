/*
 * Connects the campaign store to the full-screen view and turns each outcome into ad events. Init
 * passes the remote options to the store; both ShowInterstitial overloads then choose a campaign
 * and hand it to ShowCampaign, which finds or makes the view and shows it. A show request ends
 * either in one failure event or in the opened and success events, with the closed event following
 * from the view's callback.
 */
#include "kit/ads/SelfAdWrapper.h"

#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/SelfAd.h"
#include "kit/ads/SelfAdViews.h"
#include "kit/core/KzLog.h"

namespace Kz {

namespace {
const char* Flag(bool b) { return b ? "True" : "False"; }
}  // namespace

void SelfAdWrapper::Init(Eng::Node* go, AdEventCallback callback) {
    AdBase::Init(go, std::move(callback));
    const auto opts = AdConfig::Instance().GetOpts("own_opts");
    const std::string conf = AdConfig::GetOptAsString(opts, "conf", "");
    const std::string icon = AdConfig::GetOptAsString(opts, "icon_url", "");
    const std::string pic = AdConfig::GetOptAsString(opts, "pic_url", "");
    SelfAd& store = SelfAd::Instance();
    // The store's present host is the fallback, so a missing option keeps it. It is set before
    // store.Init so that the value is in place when that runs.
    store.host = AdConfig::GetOptAsString(opts, "host", store.host);
    DebugLog("SelfAdWrapper Init conf:" + conf + ", icon_url:" + icon + ", pic_url:" + pic);
    store.Init(conf, icon, pic);
}

bool SelfAdWrapper::IsInterstitalLoaded() const {
    // Asked afresh on each call, so the answer can change when the screen turns.
    return SelfAd::Instance().InterstitialReady(AdSdk::Instance().IsScreenPortrait());
}

void SelfAdWrapper::ShowBanner() { DebugLog("SelfAdWrapper ShowBanner: no banner"); }
void SelfAdWrapper::HideBanner() { DebugLog("SelfAdWrapper HideBanner: no banner"); }

bool SelfAdWrapper::ShowFailed(const std::string& why) {
    DebugLog(why);
    SafeCallback(AdEvent::interstitial_show_failed);
    return false;
}

void SelfAdWrapper::ShowInterstitial() {
    DebugLog("SelfAdWrapper ShowInterstitial");
    // Checked before a campaign is picked; ShowCampaign checks again because it can also be called
    // directly or through the overload with an id.
    const bool allowed = AdSdk::Instance().IsShowSelfAd();
    if (!allowed) {
        ShowFailed(std::string("AdSdk.Instance.IsShowSelfAd() : ") + Flag(allowed));
        return;
    }
    ShowCampaign(SelfAd::Instance().GetInterstitial(AdSdk::Instance().IsScreenPortrait()), "Interstitial");
}

void SelfAdWrapper::ShowInterstitial(const std::string& adUnit, const std::string& tracking) {
    for (const auto& c : SelfAd::Instance().GetAllAds())
        if (c->id() == adUnit) return ShowCampaign(c, tracking);
    ShowFailed("SelfAdWrapper no campaign " + adUnit);
}

// A null campaign is accepted and reported as a failure, which lets ShowInterstitial pass on the
// store's choice unchecked.
void SelfAdWrapper::ShowCampaign(const std::shared_ptr<SelfAdCampaign>& campaign, const std::string& tracking) {
    const bool allowed = AdSdk::Instance().IsShowSelfAd();
    if (!allowed) {
        ShowFailed(std::string("AdSdk.Instance.IsShowSelfAd() : ") + Flag(allowed));
        return;
    }
    if (!campaign) {
        ShowFailed("SelfAdWrapper no campaign ready for this orientation");
        return;
    }
    SelfAdInterstitial* view = uiInterstitial ? uiInterstitial->GetComponent<SelfAdInterstitial>() : nullptr;
    if (!view) {
        DebugLog("uiInterstitial == null create one!");
        // Make returns an existing view under the same parent if there is one, and null when the
        // parent is null.
        view = SelfAdInterstitial::Make(goParent);
        if (view) uiInterstitial = &view->node();
    }
    if (!view) {
        ShowFailed("SelfAdWrapper no canvas for the view");
        return;
    }
    // The adapter lives for the whole run; the view may call back only while it does.
    AdEventCallback events = eventCallback;
    const bool shown = view->Show(campaign, tracking, [this, events] {
        if (events) events(this, AdEvent::interstitial_closed);
    });
    // Reached when the campaign exists but its picture is missing or does not load. The view has
    // not kept the closing callback, so no closed event follows this failure.
    if (!shown) {
        ShowFailed("SelfAdWrapper campaign " + campaign->id() + " has no picture for this orientation");
        return;
    }
    SafeCallback(AdEvent::interstitial_opened);
    SafeCallback(AdEvent::interstitial_show_success);
}

}  // namespace Kz
