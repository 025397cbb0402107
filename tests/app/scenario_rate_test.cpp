// The rate prompt in the running game: how often a rating request may show, and "ad_after_rate",
// which keeps banners and interstitials back until the player rates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

using TestSupport::RemoteConfig;
using TestSupport::WithOption;

TEST(ScenarioRate, WithRatePopThreeTheThirdQuestionAnswersYes) {
    const fs::path dir = TestSupport::FreshDir("rate-pop");
    RemoteConfig(dir, {{"app_opts", WithOption("app_opts", "rate_pop", "3")}});
    const auto r = TestSupport::RunAds(dir, "wait 4\nrate ask\ndump\nrate ask\ndump\nrate ask\ndump\nrate ask\ndump\n");
    ASSERT_EQ(r.dumps.size(), 4u);
    const bool want[] = {false, false, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.dumps[i]["rate"]["lastAnswer"], want[i]) << i;
        EXPECT_EQ(r.dumps[i]["rate"]["timesAsked"], static_cast<int>(i + 1));
    }
    EXPECT_FALSE(r.dumps[3]["rate"]["rated"].get<bool>());
}

// Until the rating no banner and no interstitial, though both are loaded and the count rule asks
// for an interstitial at every game; after it both come. Five stars open the store page, three
// stars open nothing, and without a package name the page cannot open.
TEST(ScenarioRate, AdAfterRateHoldsAdsBackUntilARating) {
    const struct {
        const char* rating;
        const char* service;
        Json opened;
    } cases[] = {
        {"rate 5", "", Json::array({"market://details?id=com.kzgames.klondike.solitaire"})},
        {"rate 3", "", Json::array()},
        {"rate 5", "service android.packageName \"\"\n", Json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rating) + " " + c.service);
        const fs::path dir = TestSupport::FreshDir("rate-ads");
        RemoteConfig(dir, {{"app_opts", WithOption("app_opts", "ad_after_rate", "1")},
                           {"ad_opts", WithOption("ad_opts", "banner_on", "1")},
                           {"full_opts_extra", WithOption("full_opts_extra", "times", "1")}});
        const std::string newGame = std::string(TestSupport::kStartBoxNewGame) + "dump\n";
        const auto r = TestSupport::RunAds(dir, std::string("wait 6\nsettle\n") + newGame + c.service + c.rating + "\nwait 1\ndump\n" + newGame);
        ASSERT_EQ(r.dumps.size(), 3u);
        const Json& before = r.dumps[0];
        EXPECT_FALSE(before["ads"]["banner"].get<bool>());
        EXPECT_EQ(before["ads"]["shown"], Json::array()) << before["ads"].dump();
        EXPECT_FALSE(before["rate"]["rated"].get<bool>());

        const Json& rated = r.dumps[1];
        EXPECT_TRUE(rated["rate"]["rated"].get<bool>());
        EXPECT_TRUE(rated["ads"]["banner"].get<bool>()) << "the banner comes at the rating";
        EXPECT_EQ(rated["ads"]["opened"], c.opened);

        EXPECT_EQ(r.dumps[2]["ads"]["shown"].size(), 1u) << r.dumps[2]["ads"].dump();
    }
}

}  // namespace
