#pragma once
// GameAdHelper is the game's single entry into the ad kit: it starts the kit once, with the game's
// choices (a banner at the bottom shown by the kit, consent handled by the kit, the player's
// notification setting), tells the mediation partners what the player decided about consent, and
// asks for an interstitial at the game's breaks in play. Everything else (loading, frequency
// rules, the quit prompt, rewarded videos) is the kit's.
//
// Static; the state it touches lives in the current context. Main thread only.
#include <cstdint>
#include <string>

namespace App {

class GameAdHelper {
public:
    // Starts the ad kit. Once per run, as the last step of the game's start-up.
    static void Setup();
    // An interstitial at a break in play: none before the first game was started; a new player's
    // extra placement when it has one ready; otherwise the kit decides from its rules with the
    // count of games started.
    static void ShowInterstitial();
    static void ShowBanner();
    static void HideBanner();

    // The partners' consent flags from the consent service's state: given only when consent was
    // obtained with purpose 1 granted, or when the service says none is required.
    static bool PartnerConsentGiven(std::int32_t consentStatus, const std::string& purposeConsents);
    // Passes the current consent state to the four partners.
    static void ApplyPartnerConsent();
};

// Fills the game's meeting place with the kit (table/KitSeam.h) with the ad calls: start-up, the
// interstitial, the quit prompt, the rewarded video, the orientation, the banner's height, the
// remote configuration, the extra placements' start.
void InstallKitAds();
// The gift icon's part of the above: the recommended campaign and its tap.
void InstallKitSelfAds();

}  // namespace App
