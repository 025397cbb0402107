// The ad kit in the running game, through the script driver: the banner beside the table, the
// interstitial at the game's breaks, the consent decision passed to the mediation partners, the
// quit prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameRunner.h"

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The shipped remote configuration with `changes` merged over it, served from the data folder.
void RemoteConfig(const fs::path& dir, const Json& changes) {
    Json config = Json::parse(TestSupport::ReadFile(fs::path(SOL_ASSETS_DIR) / "remote_config.json"));
    config.merge_patch(changes);
    std::ofstream(dir / "remote_config.json") << config.dump();
}

// An option string of the shipped configuration with one item replaced ("banner_on=0" -> "banner_on=1").
std::string WithOption(const std::string& key, const std::string& item, const std::string& value) {
    Json config = Json::parse(TestSupport::ReadFile(fs::path(SOL_ASSETS_DIR) / "remote_config.json"));
    std::string s = config.value(key, "");
    const std::string name = item + "=";
    const auto at = s.find(name);
    if (at == std::string::npos) return s + ";" + name + value;
    const auto end = s.find(';', at);
    return s.substr(0, at) + name + value + (end == std::string::npos ? "" : s.substr(end));
}

void Services(const fs::path& dir, const Json& services) { std::ofstream(dir / "services.json") << services.dump(); }

TestSupport::GameRun RunAds(const fs::path& dir, const std::string& script, const std::vector<std::string>& extra = {}) {
    TestSupport::GameRun r = TestSupport::RunGame(dir, script, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    return r;
}

bool Contains(const Json& list, const std::string& name) {
    for (const Json& v : list)
        if (v == name) return true;
    return false;
}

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

// The start box's new game at each count of games started; the kit's count rule ("times" 3) picks
// the third, and a replay at that count shows none.
TEST(ScenarioAdsInterstitial, OneInterstitialEveryThirdGameAndNoneAtItsReplay) {
    const fs::path dir = TestSupport::FreshDir("ads-count");
    std::string script = "wait 6\nsettle\n";
    const std::string newGame = "press UIMenu.startButton\nsettle\npress UIStartGameBox.newGameButton\nwait 3\nsettle\ndump\n";
    for (int i = 0; i < 3; ++i) script += newGame;
    script += "press TestAd.BodyButton\nwait 6\npress TestAd.CloseButton\nwait 1\nsettle\ndump\n";
    script += "press UIMenu.startButton\nsettle\npress UIStartGameBox.replayButton\nwait 3\nsettle\ndump\n";
    const auto r = RunAds(dir, script);
    ASSERT_EQ(r.dumps.size(), 5u);
    auto shown = [&](int i) { return r.dumps[static_cast<size_t>(i)]["ads"]["shown"]; };
    EXPECT_EQ(shown(0).size(), 0u) << "count 1";
    EXPECT_EQ(shown(1).size(), 0u) << "count 2";
    ASSERT_EQ(shown(2).size(), 1u) << "count 3";
    EXPECT_EQ(shown(2)[0]["format"], "interstitial");
    EXPECT_TRUE(Contains(r.dumps[2]["views"], "TestAd"));
    const Json after = shown(3)[0];
    EXPECT_TRUE(after["clicked"].get<bool>());
    EXPECT_TRUE(after["closed"].get<bool>());
    EXPECT_TRUE(r.dumps[3]["ads"]["fullScreen"].is_null());
    EXPECT_EQ(shown(4).size(), 1u) << "a replay at the same count";
}

// The player's answer in the consent form decides what the partners are told.
TEST(ScenarioAdsConsent, ThePartnersFollowTheAnswerInTheForm) {
    const struct {
        const char* button;
        bool given;
    } cases[] = {{"ConsentForm.ConsentButton", true}, {"ConsentForm.DenyButton", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const fs::path dir = TestSupport::FreshDir("ads-consent");
        Json services = Json::parse(TestSupport::ReadFile(fs::path(SOL_ASSETS_DIR) / "services.json"));
        services["consent"]["required"] = true;
        Services(dir, services);
        RemoteConfig(dir, {{"show_cmp", true}});
        const auto r = RunAds(dir, std::string("wait 4\ndump\npress ") + c.button + "\nwait 2\ndump\n");
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_TRUE(Contains(r.dumps[0]["views"], "ConsentForm")) << r.dumps[0]["views"].dump();
        const Json& after = r.dumps[1];
        EXPECT_EQ(after["consent"]["statusName"], "Obtained");
        const Json& p = after["ads"]["partnerConsent"];
        EXPECT_EQ(p["ironSource"], c.given) << p.dump();
        EXPECT_EQ(p["appLovin"], c.given);
        EXPECT_EQ(p["unityGdprConsent"], c.given ? "true" : "false");
        EXPECT_EQ(p["pangle"], c.given ? 1 : 0);
    }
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

}  // namespace
