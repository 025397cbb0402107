#pragma once
// KitSeam is the one place where the game meets the ad and analytics kit. Every call the game
// makes into the kit is a member here, grouped by the kit part that will answer it; the game
// calls the members and never includes the kit, and the composition root (app/) fills them when
// it brings the kit up. Until then every member is empty and the game does without: no analytics
// are sent, no ad or self-promotion dialog is ever open, no rewarded video is ever ready (the
// video button stays disabled), the remote configuration holds nothing, and the quit prompt is
// the engine's quit (the game has been saved just before).
//
// One per context (KitSeam::Instance()), so a test fills only what it watches. Main thread only;
// a member the kit answers later (the rewarded video's end) calls back on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/GameTypes.h"

namespace Quen {

struct KitSeam {
    // Analytics (SolitaireAnalytics): set up once at start-up, which also starts attribution.
    std::function<void()> analyticsInit;
    // A game dealt / replayed / won.
    std::function<void(int32_t difficulty, int32_t levelCode, GameType type)> levelStart;
    std::function<void(int32_t difficulty, int32_t levelCode, GameType type)> levelReplay;
    std::function<void(int32_t difficulty, int32_t levelCode, GameType type, int32_t score)> levelComplete;
    std::function<void(GameType type)> useMagicWand;
    // The rewarded video for the magic wand: "Watch" as it starts, "Finished" when it ends.
    std::function<void(const std::string& action)> rvMagicWand;
    // A plain event to every analytics backend (the no-more-moves dialog's buttons).
    std::function<void(const std::string& eventName)> analyticsEvent;

    // Ads (GameAdHelper, AdLogicManager): starts the kit; closes an open self-promotion dialog
    // (true when one was open); shows the quit prompt.
    std::function<void()> adSetup;
    std::function<bool()> closeSelfAdDialog;
    std::function<void()> showQuit;
    // An interstitial at a break in play (the game's ad rules decide whether one shows).
    std::function<void()> showInterstitial;
    // The screen turned: banners are sized and requested again for the new shape.
    std::function<void(bool landscape)> setOrientation;
    // The height in screen pixels of the banner on screen at the bottom; 0 when none is shown. The
    // kit tells the game when that changes (GameManager::OnBannerStateChanged).
    std::function<float()> bannerHeight;
    // The rewarded video (AdSdk): whether one is ready, and showing it; the callback reports
    // whether it was watched to the end.
    std::function<bool()> videoReady;
    std::function<void(std::function<void(bool completed)>)> showVideo;

    // Consent (UmpManager): whether the player must be able to change the consent choice (the
    // options then show a privacy row), and opening the consent form again.
    std::function<bool()> privacyChoiceRequired;
    std::function<void()> showPrivacyChoices;

    // Remote configuration (AdConfig): the string value of a key, or the fallback.
    std::function<std::string(const std::string& key, const std::string& fallback)> remoteString;

    // The extra ad placements for new players (AdmobExtraMgr): started once by the loading screen,
    // after the player profile has loaded.
    std::function<void()> extraAdsInit;
    // Self-promotion (AdSdk, SelfAd): the campaign the gift icon recommends now, with the local
    // path of its icon (none when self-promotion may not show or nothing is ready); a tap on the
    // icon shows that campaign full-screen and reports the tap.
    struct GiftCampaign {
        std::string id;
        std::string iconPath;
    };
    std::function<std::optional<GiftCampaign>()> giftCampaign;
    std::function<void(const std::string& campaignId)> giftClicked;

    static KitSeam& Instance();

    bool IsVideoReady() const { return videoReady && videoReady(); }
    void ShowInterstitial() const {
        if (showInterstitial) showInterstitial();
    }
    float BannerHeight() const { return bannerHeight ? bannerHeight() : 0.f; }
    bool IsPrivacyChoiceRequired() const { return privacyChoiceRequired && privacyChoiceRequired(); }

    // Local notifications (NotificationManager): the player switched reminders on or off.
    std::function<void(bool enabled)> notificationsEnabled;
};

}  // namespace Quen
