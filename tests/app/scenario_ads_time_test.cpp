// The ad kit against the clock in the running game: a remote configuration that never answers
// gives way to the local defaults, a return from the background brings an app-open ad only after
// the configured minutes away, and an ad loaded too long ago is loaded again on return.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
using TestSupport::EventParams;
using TestSupport::HasLogLine;
using TestSupport::RemoteConfig;
using TestSupport::RunAds;
using TestSupport::WithOption;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

bool Loaded(const Json& dump, const std::string& format) {
    for (const Json& a : dump["ads"]["adapters"])
        for (const Json& f : a["loaded"])
            if (f == format) return true;
    return false;
}

// Firebase's fetch never answers: after ten one-second waits the kit reads its local defaults,
// which serve ads too.
TEST(ScenarioAdsTime, AFetchThatNeverAnswersGivesTheLocalDefaultsAfterTenWaits) {
    const fs::path dir = TestSupport::FreshDir("ads-never");
    TestSupport::Services(dir, {{"remoteConfig", {{"fetch", "never"}}}});
    const auto r = RunAds(dir, "wait 9.5\ndump\nwait 4\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_FALSE(r.dumps[0]["ads"]["ready"].get<bool>());
    const Json& d = r.dumps[1];
    EXPECT_TRUE(d["ads"]["ready"].get<bool>());
    EXPECT_EQ(d["ads"]["configMode"], "Local");
    EXPECT_TRUE(HasLogLine(d, "Init...AdConfig, local config ready."));
    EXPECT_TRUE(Loaded(d, "interstitial")) << d["ads"]["adapters"].dump();
    EXPECT_TRUE(Loaded(d, "rewarded"));
}

// "resume_ad" 3 with "video_menu" 10: back after nine and a half minutes nothing, after ten an
// app-open ad.
TEST(ScenarioAdsTime, AnAppOpenAdOnlyAfterTenMinutesAway) {
    const fs::path dir = TestSupport::FreshDir("ads-resume");
    RemoteConfig(dir, {{"app_opts", WithOption("app_opts", "resume_ad", "3")},
                       {"ad_opts", WithOption("ad_opts", "open_on", "1")}});
    const auto r = RunAds(dir, "wait 6\nsettle\ndump\npause\nclock 570s\nresume\nwait 2\ndump\n"
                               "pause\nclock 600s\nresume\nwait 2\ndump\n");
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(Loaded(r.dumps[0], "appOpen")) << r.dumps[0]["ads"]["adapters"].dump();
    EXPECT_TRUE(r.dumps[1]["ads"]["fullScreen"].is_null()) << "9.5 minutes";
    EXPECT_TRUE(r.dumps[1]["ads"]["shown"].empty());
    const Json& back = r.dumps[2]["ads"];
    ASSERT_TRUE(back["fullScreen"].is_object()) << "10 minutes: " << back.dump();
    EXPECT_EQ(back["fullScreen"]["format"], "appOpen");
    ASSERT_EQ(back["shown"].size(), 1u);
}

// An interstitial loaded 61 minutes before the return has expired: the kit drops it and requests
// a new one, which the next break can show.
TEST(ScenarioAdsTime, AnInterstitialLoadedAnHourAgoIsRequestedAgainOnReturn) {
    const fs::path dir = TestSupport::FreshDir("ads-expiry");
    const auto r = RunAds(dir, "wait 6\nsettle\ndump\npause\nclock 61m\nresume\nwait 3\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(EventParams(r.dumps[0], "ADInterstitial"), (Strings{"Request=admobm", "Loaded=admobm"}));
    EXPECT_EQ(EventParams(r.dumps[1], "ADInterstitial"), (Strings{"Request=admobm", "Loaded=admobm"}));
    EXPECT_TRUE(Loaded(r.dumps[1], "interstitial"));
}

}  // namespace
