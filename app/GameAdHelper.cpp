#include "app/GameAdHelper.h"

#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/AdmobExtraMgr.h"
#include "kit/ads/UmpManager.h"
#include "kit/core/Broadcaster.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "services/AdCanvas.h"
#include "services/MobileAds.h"
#include "table/KitSeam.h"

namespace App {

namespace {

// The kit's events reach the game here; none of them needs an answer from the game.
void OnAdMediationReady(Kz::AdBase*, Kz::AdEvent) {}

bool MoveUnderway() {
    Quen::GameManager* gm = Quen::GameManager::Instance();
    const Quen::GameController* table = gm ? gm->gameController : nullptr;
    return table && (table->IsHoldingCards() || table->IsCardMoving());
}

}  // namespace

void GameAdHelper::Setup() {
    Kz::Broadcaster::AddListener<Kz::AdBase*, Kz::AdEvent>("MESSAGE_ADSDK_EVENT", &OnAdMediationReady);
    Kz::AdSdk::BANNER_POSITION() = Kz::AdBannerPosition::Bottom;

    Kz::AdSdk& sdk = Kz::AdSdk::Instance();
    // No full-screen ad opens on a card in the player's hand or on flying cards.
    sdk.isMoveUnderwayCallback = &MoveUnderway;
    // A banner shown or gone moves the table and the bars.
    sdk.bannerStateCallback = [](bool) {
        if (Quen::GameManager* gm = Quen::GameManager::Instance()) gm->OnBannerStateChanged();
    };
    if (Quen::GameManager* gm = Quen::GameManager::Instance())
        sdk.isLandscape = gm->myOrientation == Quen::MyOrientation::Landscape;

    // The partners hear the player's decision whenever the consent flow or the reopened form ends.
    Kz::UmpManager::Instance().consentDecided = [](std::int32_t) { ApplyPartnerConsent(); };

    Kz::AdLogicManager::Instance().InitWithCmpCheck(
        Svc::AdCanvas(), [] { return Kz::KzNotificationSetting{Quen::SettingManager::Instance().IsNtfOn()}; },
        /*skipNtf=*/false, /*autoBanner=*/true, /*checkRemoteConfig=*/true);

    // Until this start's flow decides, the decision of the last run (kept like the device's).
    ApplyPartnerConsent();
}

void GameAdHelper::ShowInterstitial() {
    const std::int32_t times = Quen::PlayerManager::Instance().PlayTime();
    if (times <= 0) return;
    // A new player's extra placement goes first; the mediated rotation is not asked then.
    Kz::AdmobExtraMgr& extra = Kz::AdmobExtraMgr::Instance();
    if (extra.IsInterstitialAdAvailable()) {
        extra.ShowInterstitial([] {}, [] { Eng::Log::Info("AdmobExtraMgr Interstitial Close!"); });
        return;
    }
    Kz::AdSdk::Instance().ShowSmartInterstitial(times, {});
}

void GameAdHelper::ShowBanner() { Kz::AdSdk::Instance().ShowBanner(); }

void GameAdHelper::HideBanner() { Kz::AdSdk::Instance().HideBanner(); }

void InstallKitAds() {
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    kit.adSetup = &GameAdHelper::Setup;
    kit.showInterstitial = &GameAdHelper::ShowInterstitial;
    kit.closeSelfAdDialog = [] { return Kz::AdLogicManager::Instance().CloseSelfAdDialog(); };
    kit.showQuit = [] { Kz::AdLogicManager::Instance().ShowQuit(); };
    kit.videoReady = [] { return Kz::AdSdk::Instance().IsVideoReady(); };
    kit.showVideo = [](std::function<void(bool)> done) { Kz::AdSdk::Instance().ShowRewardedVideo(std::move(done)); };
    kit.setOrientation = [](bool landscape) { Kz::AdSdk::Instance().SetOrientation(landscape); };
    kit.bannerHeight = [] {
        const Svc::BannerView* banner = Svc::MobileAds::Instance().ShownBanner();
        return banner ? banner->GetHeightInPixels() : 0.f;
    };
    kit.remoteString = [](const std::string& key, const std::string& fallback) {
        return Kz::AdConfig::Instance().StringValue(key, fallback);
    };
    kit.extraAdsInit = [] {
        Kz::AdmobExtraMgr& extra = Kz::AdmobExtraMgr::Instance();
        extra.playTimeCallback = [] { return Quen::PlayerManager::Instance().PlayTime(); };
        extra.Init();
    };
    InstallKitSelfAds();
}

}  // namespace App
