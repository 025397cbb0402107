// The partners' consent flags, apart from the kit's start-up so they can be checked on their own.
#include <string>

#include "app/GameAdHelper.h"
#include "engine/Log.h"
#include "kit/ads/UmpManager.h"
#include "services/MobileAds.h"

namespace App {

// The purposes matter only when consent was obtained; any status other than the two named here
// gives false, whatever the string says.
bool GameAdHelper::PartnerConsentGiven(std::int32_t consentStatus, const std::string& purposeConsents) {
    if (consentStatus == Kz::UmpManager::STATUS_NOT_REQUIRED) return true;
    return consentStatus == Kz::UmpManager::STATUS_OBTAINED && Kz::UmpManager::PurposeOneGranted(purposeConsents);
}

// Reads status and purposes anew on each call, so it can be repeated after a change. A refusal is
// sent as explicitly as a consent, each partner getting it in its own form: bool, text or number.
void GameAdHelper::ApplyPartnerConsent() {
    const bool given =
        PartnerConsentGiven(Kz::UmpManager::Instance().GetConsentStatus(), Kz::UmpManager::GetPurposeConsents());
    Eng::Log::Info(std::string("GameAdHelper partner consent: ") + (given ? "given" : "not given"));
    Svc::MobileAds::IronSourceSetConsent(given);
    Svc::MobileAds::AppLovinSetHasUserConsent(given);
    Svc::MobileAds::UnityAdsSetMetaData("gdpr", "consent", given ? "true" : "false");
    Svc::MobileAds::PangleSetGDPRConsent(given ? 1 : 0);
}

}  // namespace App
