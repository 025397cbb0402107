// The mediation partners are told "consent given" only when the player gave it (purpose 1
// granted) or when no consent is required where the player is.
#include <gtest/gtest.h>

#include <string>

#include "app/GameAdHelper.h"
#include "kit/ads/UmpManager.h"

namespace {

using Kz::UmpManager;

TEST(GameAdHelper, PartnerConsentFollowsTheConsentResult) {
    const struct {
        std::int32_t status;
        const char* purposes;
        bool given;
    } cases[] = {
        {UmpManager::STATUS_OBTAINED, "1111111111", true},
        {UmpManager::STATUS_OBTAINED, "0111111111", false},  // denied in the form
        {UmpManager::STATUS_OBTAINED, "", false},            // nothing stored
        {UmpManager::STATUS_NOT_REQUIRED, "", true},
        {UmpManager::STATUS_REQUIRED, "1111111111", false},  // not yet answered
        {UmpManager::STATUS_UNKNOWN, "1111111111", false},   // update failed or not run
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::GameAdHelper::PartnerConsentGiven(c.status, c.purposes), c.given)
            << c.status << " '" << c.purposes << "'";
}

}  // namespace
