// The extra AdMob placements for new players in the running game, over several runs on one data
// folder: the first start's interstitial shown at the first break instead of the mediated one,
// nothing more that day, one unit on a later day, and never for a player who played before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The built-in units of day 0 and day 3.
const std::string kDay0Unit = "ca-app-pub-3940256099942544/6100000001";
const std::string kDay3Unit = "ca-app-pub-3940256099942544/6100000004";

// The shipped remote configuration with an interstitial at every count of games, so the mediated
// rotation would show one at the first break too.
void EveryGameInterstitial(const fs::path& dir) {
    TestSupport::RemoteConfig(dir, {{"full_opts_extra", TestSupport::WithOption("full_opts_extra", "times", "1")}});
}

// Every event name in analytics.jsonl, the kit's own too.
std::vector<std::string> AllEvents(const fs::path& dir) {
    std::vector<std::string> names;
    for (const Json& l : TestSupport::JsonLines(dir / "analytics.jsonl")) names.push_back(l.value("name", ""));
    return names;
}

const std::string kStartUp = "wait 6\nsettle\ndump\n";
const std::string kNewGame = std::string(TestSupport::kStartBoxNewGame) + "dump\n";

TEST(ScenarioExtraAds, ANewPlayerGetsTheDayZeroInterstitialThenOneUnitOnDayThree) {
    const fs::path dir = TestSupport::FreshDir("extra-new");
    EveryGameInterstitial(dir);

    // First start: requested when the mediation library is up, shown at the first break.
    const auto first = TestSupport::RunAds(dir, kStartUp + kNewGame);
    ASSERT_EQ(first.dumps.size(), 2u);
    const Json& extra = first.dumps[0]["extra"];
    EXPECT_TRUE(extra["newUser"].get<bool>()) << extra.dump();
    EXPECT_EQ(extra["day"], 0);
    EXPECT_EQ(extra["requested"], Json::array({kDay0Unit}));
    EXPECT_FALSE(extra["spOnceRequest"].get<bool>());
    EXPECT_TRUE(extra["interstitialReady"].get<bool>());
    const Json& shown = first.dumps[1]["ads"]["shown"];
    ASSERT_EQ(shown.size(), 1u) << shown.dump();
    EXPECT_EQ(shown[0]["unit"], kDay0Unit) << "the extra placement, not the mediated one";
    const auto names = AllEvents(dir);
    for (const char* e : {"extra_sdk_inited", "extra_inti1_loaded", "extra_inti1_show"})
        EXPECT_EQ(TestSupport::CountOf(names, e), 1) << e;

    // A restart the same day asks for nothing; three days later one unit, once.
    const auto sameDay = TestSupport::RunAds(dir, kStartUp + "clock 3d\n");
    ASSERT_EQ(sameDay.dumps.size(), 1u);
    EXPECT_EQ(sameDay.dumps[0]["extra"]["requested"], Json::array());
    const auto dayThree = TestSupport::RunAds(dir, kStartUp);
    ASSERT_EQ(dayThree.dumps.size(), 1u);
    EXPECT_EQ(dayThree.dumps[0]["extra"]["day"], 3);
    EXPECT_EQ(dayThree.dumps[0]["extra"]["requested"], Json::array({kDay3Unit}));
    EXPECT_EQ(dayThree.dumps[0]["extra"]["requestedDays"], Json::array({3}));
    EXPECT_EQ(TestSupport::CountOf(AllEvents(dir), "extra_inti4_loaded"), 1);
    const auto dayThreeAgain = TestSupport::RunAds(dir, kStartUp);
    ASSERT_EQ(dayThreeAgain.dumps.size(), 1u);
    EXPECT_EQ(dayThreeAgain.dumps[0]["extra"]["requested"], Json::array());
}

TEST(ScenarioExtraAds, APlayerWhoPlayedBeforeTheRecordNeverGetsThem) {
    const fs::path dir = TestSupport::FreshDir("extra-played");
    EveryGameInterstitial(dir);
    std::ofstream(dir / "prefs.json") << Json{{"format", 1}, {"values", {{"Player_PlayTime", 3}}}}.dump();
    const auto r = TestSupport::RunAds(dir, kStartUp + kNewGame);
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_FALSE(r.dumps[0]["extra"]["newUser"].get<bool>());
    EXPECT_EQ(r.dumps[0]["extra"]["requested"], Json::array());
    // The break's interstitial is the mediated one.
    const Json& shown = r.dumps[1]["ads"]["shown"];
    ASSERT_EQ(shown.size(), 1u) << shown.dump();
    EXPECT_EQ(shown[0]["adapter"], "admobm");
    EXPECT_EQ(TestSupport::CountOf(AllEvents(dir), "extra_sdk_inited"), 0);
}

}  // namespace

namespace {

// Records that do not read are logged and replaced; the game starts as usual.
TEST(ScenarioExtraAds, UnreadableRecordsOfThePlacementsAndTheRatePromptStartAgain) {
    const fs::path dir = TestSupport::FreshDir("extra-corrupt");
    std::ofstream(dir / "prefs.json") << Json{{"format", 1},
                                             {"values",
                                              {{"Player_PlayTime", 2},
                                               {"Prefs_AdmobExtraKey", "{\"NewUser\":tru"},
                                               {"RateCtrlSaveDate", "{\"askedRateTime\":\"many\"}"}}}}
                                             .dump();
    const auto r = TestSupport::RunAds(dir, kStartUp + "rate ask\ndump\n");
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_FALSE(r.dumps[0]["extra"]["newUser"].get<bool>()) << "the player had played";
    EXPECT_EQ(r.dumps[1]["rate"]["timesAsked"], 1);
    EXPECT_NE(r.err.find("AdmobExtraSave Load Error"), std::string::npos);
    EXPECT_NE(r.err.find("RateController record unreadable"), std::string::npos);
    const Json prefs = Json::parse(TestSupport::ReadFile(dir / "prefs.json"));
    EXPECT_EQ(prefs["values"]["RateCtrlSaveDate"], R"({"askedRateTime":1,"isRated":false})");
    EXPECT_NE(prefs["values"]["Prefs_AdmobExtraKey"].get<std::string>().find("\"NewUser\":false"), std::string::npos);
}

}  // namespace
