// The magic wand's rewarded video in the running game: the dead end's video button opens a test ad;
// the wand's move is played when the ad closes, watched to the end or not, and the button is not
// offered while no video has loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
using TestSupport::Contains;
using TestSupport::HasLogLine;
using TestSupport::RunAds;
namespace fs = std::filesystem;

namespace {

// A draw-1 deal with no move from the start: the first draw meets the dead end, and aces lie face
// down in the piles for the wand.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

fs::path DeadEndDir(const std::string& name) {
    const fs::path dir = TestSupport::FreshDir(name);
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}}}}.dump();
    TestSupport::KitDebugLog(dir);
    return dir;
}

std::string ToTheDeadEnd() { return std::string("wait 6\nsettle\ndeck ") + kDeadEndDeck + "\nnewgame\nsettle\nstock\nsettle\n"; }

size_t OnFoundations(const Json& dump) {
    size_t n = 0;
    for (int s = 7; s <= 10; ++s) n += dump["stacks"][s].size();
    return n;
}

TEST(ScenarioAdsVideo, TheWandIsPlayedWhenTheVideoClosesWatchedOrNot) {
    // The rewarded test ad has its close button from the start and earns its reward after its
    // 15-second countdown.
    const struct {
        const char* name;
        double watchSeconds;
        bool rewarded;
    } cases[] = {{"to the end", 16, true}, {"closed early", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = DeadEndDir("ads-video");
        const auto r = RunAds(dir, ToTheDeadEnd() + "dump\npress UINoMoreMoveVideoGet.videoGetButton\nwait 1\ndump\nwait " +
                                       std::to_string(c.watchSeconds) +
                                       "\npress TestAd.CloseButton\nwait 1\nsettle\ndump\n");
        ASSERT_EQ(r.dumps.size(), 3u);
        ASSERT_TRUE(r.dumps[0]["noMoreMove"].is_object()) << r.dumps[0]["views"].dump();
        EXPECT_TRUE(r.dumps[0]["noMoreMove"]["videoEnabled"].get<bool>());
        EXPECT_EQ(OnFoundations(r.dumps[0]), 0u);

        const Json& up = r.dumps[1];
        ASSERT_TRUE(up["ads"]["fullScreen"].is_object()) << up["ads"].dump();
        EXPECT_EQ(up["ads"]["fullScreen"]["format"], "rewarded");
        EXPECT_TRUE(Contains(up["views"], "TestAd"));
        EXPECT_EQ(OnFoundations(up), 0u) << "nothing is played while the video runs";

        const Json& after = r.dumps[2];
        ASSERT_EQ(after["ads"]["shown"].size(), 1u);
        EXPECT_EQ(after["ads"]["shown"][0]["rewarded"].get<bool>(), c.rewarded);
        EXPECT_EQ(HasLogLine(after, "event:rewardvideo_finished"), c.rewarded);
        EXPECT_TRUE(HasLogLine(after, "event:rewardvideo_closed"));
        EXPECT_TRUE(after["noMoreMove"].is_null());
        EXPECT_EQ(OnFoundations(after), 1u) << "the wand's ace: " << after["stacks"].dump();
    }
}

TEST(ScenarioAdsVideo, WithoutAVideoTheButtonIsNotOffered) {
    const fs::path dir = DeadEndDir("ads-video-nofill");
    TestSupport::Services(dir, {{"mobileAds", {{"rewarded", {{"fillRate", 0}}}}}});
    const auto r = RunAds(dir, ToTheDeadEnd() + "dump\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& d = r.dumps[0];
    ASSERT_TRUE(d["noMoreMove"].is_object()) << d["views"].dump();
    EXPECT_TRUE(d["noMoreMove"]["canUseMagicWand"].get<bool>());
    EXPECT_FALSE(d["noMoreMove"]["videoEnabled"].get<bool>());
    EXPECT_FALSE(d["rects"]["controls"].contains("UINoMoreMoveVideoGet.videoGetButton")) << d["rects"]["controls"].dump();
    EXPECT_TRUE(d["rects"]["controls"].contains("UINoMoreMoveVideoGet.newGameButton"));
}

}  // namespace
