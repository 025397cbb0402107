// The ad kit in the running game, through the script driver: the remote configuration at start,
// the banner beside the table (also after the device turns), the interstitial at the game's breaks
// with its click and revenue, two adapters sharing the shows, a skipped version, the quit prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
using TestSupport::Contains;
using TestSupport::RemoteConfig;
using TestSupport::RunAds;
using TestSupport::WithOption;
namespace fs = std::filesystem;

namespace {

// Bottom edge and top edge of `[x, y, w, h]`.
double Bottom(const Json& r) { return r[1].get<double>() + r[3].get<double>(); }
double Top(const Json& r) { return r[1].get<double>(); }

class ScenarioAds : public ::testing::TestWithParam<bool> {};

TEST_P(ScenarioAds, AShownBannerLiesBelowTheMenuBarAndTheTallestPile) {
    const bool landscape = GetParam();
    const std::string name = std::string("ads-banner-") + (landscape ? "land" : "port");
    const fs::path dir = TestSupport::FolderAfterFirstRun(name, "");
    // The longest column a game can build, resumed.
    std::ofstream(dir / "prefs.json") << TestSupport::LongColumnGame(landscape).dump();
    RemoteConfig(dir, {{"ad_opts", WithOption("ad_opts", "banner_on", "1")}});
    const std::string shot = (dir / "banner.png").string();
    const auto r = RunAds(dir, "wait 6\nsettle\ndump\nscreenshot " + shot + "\n",
                       landscape ? TestSupport::SizeArgs(1280, 720) : TestSupport::SizeArgs(720, 1280));
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& d = r.dumps[0];
    ASSERT_TRUE(d["ads"]["banner"].get<bool>()) << d["ads"].dump();
    ASSERT_TRUE(Contains(d["views"], "TestBanner")) << d["views"].dump();
    const Json& banner = d["rects"]["controls"]["TestBanner.bodyButton"];
    ASSERT_TRUE(banner.is_array()) << d["rects"]["controls"].dump();
    // The portrait bar's backdrop reaches down behind the banner; its buttons sit above it.
    const Json& undo = d["rects"]["controls"]["UIMenu.undoButton"];
    ASSERT_TRUE(undo.is_array());
    EXPECT_LE(Bottom(undo), Top(banner) + 0.5) << undo.dump();
    for (const Json& card : d["rects"]["cards"]) EXPECT_LE(Bottom(card), Top(banner) + 0.5) << card.dump();
    EXPECT_TRUE(fs::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScenarioAds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

// Turning the device asks the kit for a banner of the new shape; the bars and the table make room
// for it again once it is there.
TEST(ScenarioAdsBanner, AfterTheDeviceTurnsTheBannerFitsTheNewShapeAndCoversNothing) {
    const fs::path dir = TestSupport::FreshDir("ads-banner-turn");
    RemoteConfig(dir, {{"ad_opts", WithOption("ad_opts", "banner_on", "1")}});
    const std::string shot = (dir / "turned.png").string();
    const auto r = RunAds(dir, "pref Setting_Orientation 2\nwait 6\nsettle\ndump\ndevice landscape-left\nwait 3\nsettle\ndump\n"
                               "screenshot " + shot + "\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    for (const Json& d : r.dumps) {
        SCOPED_TRACE(d["orientation"].dump());
        ASSERT_TRUE(d["ads"]["banner"].get<bool>());
        const Json& banner = d["rects"]["controls"]["TestBanner.bodyButton"];
        ASSERT_TRUE(banner.is_array()) << d["rects"]["controls"].dump();
        EXPECT_EQ(banner[2], d["screen"][0]) << "the banner spans the screen";
        for (const char* control : {"UIMenu.undoButton", "UIMenu.startButton"}) {
            const Json& c = d["rects"]["controls"][control];
            ASSERT_TRUE(c.is_array()) << control;
            EXPECT_LE(Bottom(c), Top(banner) + 0.5) << control << " " << c.dump();
        }
        for (const Json& card : d["rects"]["cards"]) EXPECT_LE(Bottom(card), Top(banner) + 0.5) << card.dump();
    }
    EXPECT_EQ(r.dumps[1]["orientation"], "landscape");
}

// The start box's new game at each count of games started; the kit's count rule ("times" 3) picks
// the third, and a replay at that count shows none. The ad is a real view: a tap on its body is a
// click, its close brings the banner back, and its paid impression reaches attribution.
TEST(ScenarioAdsInterstitial, OneInterstitialEveryThirdGameAndNoneAtItsReplay) {
    const fs::path dir = TestSupport::FreshDir("ads-count");
    RemoteConfig(dir, {{"ad_opts", WithOption("ad_opts", "banner_on", "1")}});
    std::string script = "wait 6\nsettle\n";
    for (int i = 0; i < 3; ++i) script += std::string(TestSupport::kStartBoxNewGame) + "dump\n";
    script += "press TestAd.BodyButton\nwait 6\npress TestAd.CloseButton\nwait 1\nsettle\ndump\n";
    script += "press UIMenu.startButton\nsettle\npress UIStartGameBox.replayButton\nwait 3\nsettle\ndump\n";
    const auto r = RunAds(dir, script);
    ASSERT_EQ(r.dumps.size(), 5u);
    auto shown = [&](int i) { return r.dumps[static_cast<size_t>(i)]["ads"]["shown"]; };
    EXPECT_EQ(shown(0).size(), 0u) << "count 1";
    EXPECT_EQ(shown(1).size(), 0u) << "count 2";
    ASSERT_EQ(shown(2).size(), 1u) << "count 3";
    EXPECT_EQ(shown(2)[0]["format"], "interstitial");
    EXPECT_EQ(shown(2)[0]["adapter"], "admobm");
    EXPECT_TRUE(Contains(r.dumps[2]["views"], "TestAd"));
    EXPECT_TRUE(r.dumps[1]["ads"]["banner"].get<bool>()) << "the banner before the ad";
    const Json after = shown(3)[0];
    EXPECT_TRUE(after["clicked"].get<bool>());
    EXPECT_TRUE(after["closed"].get<bool>());
    EXPECT_TRUE(r.dumps[3]["ads"]["fullScreen"].is_null());
    EXPECT_TRUE(r.dumps[3]["ads"]["banner"].get<bool>()) << "the banner back after the close";
    EXPECT_EQ(shown(4).size(), 1u) << "a replay at the same count";

    std::vector<std::string> events;
    for (int i = 0; i < 4; ++i)
        for (const auto& e : TestSupport::EventParams(r.dumps[static_cast<size_t>(i)], "ADInterstitial")) events.push_back(e);
    EXPECT_EQ(events, (std::vector<std::string>{"Request=admobm", "Loaded=admobm", "Open=admobm", "Click=admobm",
                                                "Request=admobm", "Loaded=admobm"}));
    // The tap is an attribution event; the impression's 1,500 micros are ad revenue in units (the
    // banner's impressions have their own lines).
    std::vector<Json> revenue;
    int taps = 0;
    for (const Json& l : TestSupport::JsonLines(dir / "attribution.jsonl")) {
        if (l.value("kind", "") == "adRevenue" && l["ms"] == shown(2)[0]["timeMs"]) revenue.push_back(l);
        if (l.value("kind", "") == "event" && l.value("token", "") == "i7tp2k") ++taps;
    }
    EXPECT_EQ(taps, 1) << "interstitial_tap";
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), 0.0015);
    EXPECT_EQ(revenue[0]["currency"], "USD");
    EXPECT_EQ(revenue[0]["source"], "admob_sdk");
}

// A new game from the dead end is counted before the kit is asked: at the third game the dialog's
// new game shows the interstitial the start box would have shown.
TEST(ScenarioAdsInterstitial, TheDeadEndsNewGameIsCountedBeforeTheKitIsAsked) {
    const fs::path dir = TestSupport::FreshDir("ads-deadend");
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}}}}.dump();
    // A draw-1 deal with no move from the start: the first draw meets the dead end.
    const std::string deck =
        "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
        "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";
    const auto r = RunAds(dir, "wait 6\nsettle\ndeck " + deck +
                                   "\nnewgame\nsettle\nstock\nsettle\ndump\npress UINoMoreMove.newGameButton\nwait 3\nsettle\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    ASSERT_TRUE(r.dumps[0]["noMoreMove"].is_object()) << r.dumps[0]["views"].dump();
    EXPECT_EQ(r.dumps[0]["ads"]["shown"].size(), 0u) << "count 2";
    ASSERT_EQ(r.dumps[1]["ads"]["shown"].size(), 1u) << "count 3";
    EXPECT_EQ(r.dumps[1]["ads"]["shown"][0]["format"], "interstitial");
}

// A draw-1 deal with no move from the start: the first draw meets the dead end.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

Json PlayedOnce() { return Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}}}}; }

// The configuration arrives after the remote fetch's delay; its "nomoremove_max" 2 lets the dead
// end's dialog open twice in one game.
TEST(ScenarioAdsStart, TheRemoteConfigurationArrivesAndItsDeadEndMaximumHolds) {
    const fs::path dir = TestSupport::FreshDir("ads-cold");
    std::ofstream(dir / "prefs.json") << PlayedOnce().dump();
    RemoteConfig(dir, {{"nomoremove_max", "2"}});
    const std::string closeAndDraw = "press UINoMoreMove.closeButton\nsettle\nstock\nsettle\ndump\n";
    const auto r = RunAds(dir, std::string("dump\nwait 6\nsettle\ndump\ndeck ") + kDeadEndDeck +
                                   "\nnewgame\nsettle\nstock\nsettle\ndump\n" + closeAndDraw + closeAndDraw);
    ASSERT_EQ(r.dumps.size(), 5u);
    EXPECT_FALSE(r.dumps[0]["ads"]["ready"].get<bool>());
    const Json& ready = r.dumps[1]["ads"];
    EXPECT_TRUE(ready["ready"].get<bool>());
    EXPECT_EQ(ready["configMode"], "Firebase");
    ASSERT_EQ(ready["adapters"].size(), 1u);
    EXPECT_EQ(ready["adapters"][0]["name"], "admobm");
    EXPECT_TRUE(TestSupport::HasLogLine(r.dumps[1], "Remote_ShowNoMoreMoveMaxCount:2"));
    EXPECT_EQ(r.dumps[2]["noMoreMoveCount"], 1);
    EXPECT_TRUE(r.dumps[2]["noMoreMove"].is_object());
    EXPECT_EQ(r.dumps[3]["noMoreMoveCount"], 2);
    EXPECT_TRUE(r.dumps[3]["noMoreMove"].is_object()) << "the second dialog";
    EXPECT_EQ(r.dumps[4]["noMoreMoveCount"], 2);
    EXPECT_TRUE(r.dumps[4]["noMoreMove"].is_null()) << "no third";
}

// "skip_version" naming this build's version switches every ad off: no adapter, no request.
TEST(ScenarioAdsStart, ASkippedVersionShowsNoAds) {
    const fs::path dir = TestSupport::FreshDir("ads-skip");
    RemoteConfig(dir, {{"ad_opts", WithOption("ad_opts", "skip_version", SOL_APP_VERSION)}});
    const auto r = RunAds(dir, std::string("wait 6\nsettle\n") + TestSupport::kStartBoxNewGame +
                                   TestSupport::kStartBoxNewGame + TestSupport::kStartBoxNewGame + "dump\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& ads = r.dumps[0]["ads"];
    EXPECT_TRUE(ads["ready"].get<bool>());
    EXPECT_TRUE(ads["adapters"].empty()) << ads.dump();
    EXPECT_TRUE(ads["shown"].empty());
    EXPECT_TRUE(TestSupport::EventParams(r.dumps[0], "ADInterstitial").empty());
    EXPECT_TRUE(TestSupport::EventParams(r.dumps[0], "ADRewardVideo").empty());
}

// Two adapters with interstitial priority 1 each: the weighted choice gives both their share of
// the shows. Every start-box new game asks (cooldown mode without a cooldown), and the ad closes
// at once.
TEST(ScenarioAdsInterstitial, TwoAdaptersOfEqualPriorityBothServe) {
    const fs::path dir = TestSupport::FreshDir("ads-two");
    RemoteConfig(dir, {{"adm_provider", "admob=1;admobm=1"},
                       {"admob_ids", "admob_f=ca-app-pub-1111111111111111/2222222222"},
                       {"full_opts", "admob_f=1;admobm_f=1"},
                       {"ad_opts", "banner_on=0;full_on=1;rewardedvideo_on=0;rvfull_on=0;open_on=0;retry_times=5;retry_interval=10"},
                       {"full_opts_extra", "full_mode=1;cd=0"}});
    TestSupport::Services(dir, {{"mobileAds", {{"interstitial", {{"latency", 0.2}, {"countdown", 0}}}}}});
    constexpr int kShows = 200;
    std::string script = "wait 6\nsettle\n";
    for (int i = 0; i < kShows; ++i)
        script += std::string(TestSupport::kStartBoxNewGame) + "press TestAd.CloseButton\nwait 1\n";
    const auto r = RunAds(dir, script + "dump\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    const Json& shown = r.dumps[0]["ads"]["shown"];
    ASSERT_EQ(shown.size(), static_cast<size_t>(kShows));
    std::map<std::string, int> by;
    for (const Json& s : shown) ++by[s["adapter"].get<std::string>()];
    EXPECT_EQ(by.size(), 2u);
    EXPECT_GT(by["admob"], kShows / 4) << by["admob"] << " of " << kShows;
    EXPECT_GT(by["admobm"], kShows / 4) << by["admobm"] << " of " << kShows;
}

// The last back key brings the kit's quit prompt, after the game was saved; a second closes it.
TEST(ScenarioAdsQuit, BackOpensTheQuitPromptAndASecondBackClosesIt) {
    const fs::path dir = TestSupport::FreshDir("ads-quit");
    const auto r = RunAds(dir, "wait 6\nsettle\nback\nwait 1\ndump\nback\nwait 1\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(Contains(r.dumps[0]["views"], "KzQuitWindow")) << r.dumps[0]["views"].dump();
    EXPECT_FALSE(Contains(r.dumps[1]["views"], "KzQuitWindow")) << r.dumps[1]["views"].dump();
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
}

// Exit leaves the game running in the background, saved: the run goes on, and a kill right after
// (no save, no flush) finds the game in play stored.
TEST(ScenarioAdsQuit, ExitSavesTheGameAndMovesToTheBackground) {
    const fs::path dir = TestSupport::FreshDir("ads-exit");
    std::ofstream(dir / "prefs.json") << PlayedOnce().dump();
    const auto r = RunAds(dir, std::string("wait 6\nsettle\ndeck ") + kDeadEndDeck +
                                   "\nnewgame\nsettle\nwait 1\ndump\nback\nwait 1\npress KzQuitWindow.OkButton\nwait 1\ndump\nkill\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    // The move to the background is the app's pause, which saves the game once more.
    const Json& log = r.dumps[1]["log"];
    auto at = [&](const std::string& text, size_t from) {
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].get<std::string>().find(text) != std::string::npos) return i;
        return log.size();
    };
    const size_t back = at("AndroidUtils.MoveTaskToBack", 0);
    ASSERT_LT(back, log.size());
    EXPECT_LT(at("[GameSaveData]  Save", back), log.size()) << "saved at the pause";
    EXPECT_FALSE(Contains(r.dumps[1]["views"], "KzQuitWindow"));
    const Json prefs = Json::parse(TestSupport::ReadFile(dir / "prefs.json"));
    EXPECT_EQ(prefs["values"].value("GameData_State", -1), 2) << prefs.dump().substr(0, 400);
}

}  // namespace
