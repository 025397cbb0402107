// Self-promotion in the running game against the tests' own HTTP server on 127.0.0.1: the gift
// icon of the win dialog, the full-screen view above the banner, the quit prompt with a campaign,
// the picture cache across runs, downloads that fail, and the "own" adapter beside AdMob in
// landscape with portrait pictures only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameRunner.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPng.h"

using Json = nlohmann::json;
namespace fs = std::filesystem;
using Mode = TestSupport::TestHttpServer::Mode;

namespace {

// The same id string ties three places together: the campaign's "id" in the served document, the
// last field of its icon entry, and the ids list of recommend_ads. Campaign() finds a dumped
// campaign by it, so a change here must go through these constants.
const std::string kSpider = "com.kzgames.spider";
const std::string kFreecell = "com.kzgames.freecell";
// The package of the app under test. The first test expects the campaign with this id to be
// dropped from the list and none of its pictures to be requested.
const std::string kOwn = SOL_APP_PACKAGE;

// The shipped remote configuration with `changes` merged over it, served from the data folder.
void RemoteConfig(const fs::path& dir, const Json& changes) {
    // Starting from the shipped file means that a key a test does not name keeps its shipped
    // value.
    Json config = Json::parse(TestSupport::ReadFile(fs::path(SOL_ASSETS_DIR) / "remote_config.json"));
    // The new players' extra placements would take the first break in play from the adapters here.
    config["admob_extra_config"] = "{}";
    // A merge patch replaces a string value whole. A test that passes full_opts must therefore
    // write out every key=value pair it relies on, because pairs of the shipped string are not
    // kept. The patch comes after the line above, so a test can still set admob_extra_config
    // itself.
    config.merge_patch(changes);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the game starts.
    std::ofstream(dir / "remote_config.json") << config.dump();
}

// The icon and picture addresses end in a slash because the document gives bare file names:
// "/pic/" and "p_spider.png" make the path that ServeCampaigns serves. The value belongs to one
// server object, so it has to be built again for a new one.
std::string OwnOpts(const TestSupport::TestHttpServer& s) {
    return "conf=" + s.Url("/conf") + ";icon_url=" + s.Url("/icon/") + ";pic_url=" + s.Url("/pic/");
}

// Three campaigns, one of them this app's own package; spider has both orientations, freecell
// portrait only.
void ServeCampaigns(TestSupport::TestHttpServer& s) {
    s.Serve("/pic/p_spider.png", TestSupport::MakePng(360, 640, {24, 110, 72}, {8, 48, 32}));
    s.Serve("/pic/l_spider.png", TestSupport::MakePng(640, 360, {24, 110, 72}, {8, 48, 32}));
    s.Serve("/pic/p_freecell.png", TestSupport::MakePng(360, 640, {150, 40, 50}, {70, 12, 24}));
    // This app's own picture and icon are really served, so a request count of zero means that the
    // game did not ask for them.
    s.Serve("/pic/p_own.png", TestSupport::MakePng(360, 640, {0, 0, 0}, {0, 0, 0}));
    s.Serve("/icon/i_spider.png", TestSupport::MakePng(96, 96, {24, 110, 72}, {8, 48, 32}));
    s.Serve("/icon/i_freecell.png", TestSupport::MakePng(96, 96, {150, 40, 50}, {70, 12, 24}));
    s.Serve("/icon/i_own.png", TestSupport::MakePng(96, 96, {0, 0, 0}, {0, 0, 0}));
    // In nlohmann's brace lists, a list made up entirely of pairs that start with a string becomes
    // an object, and other lists become arrays. So "icon" is an array of strings, "app" is an
    // array of objects, and the outer list is one object.
    Json doc = {{"show", "1"},
                {"icon", {"i_spider.png,1," + kSpider, "i_own.png,1," + kOwn, "i_freecell.png,1," + kFreecell}},
                {"app",
                 {{{"id", kSpider}, {"url", "market://details?id=" + kSpider}, {"portrait_pic", {"p_spider.png"}},
                   {"lanscape_pic", {"l_spider.png"}}},
                  {{"id", kOwn}, {"url", "market://details?id=" + kOwn}, {"portrait_pic", {"p_own.png"}}},
                  {{"id", kFreecell}, {"url", "market://details?id=" + kFreecell}, {"portrait_pic", {"p_freecell.png"}}}}}};
    // A test that needs other campaigns serves "/conf" again after this call, as the landscape
    // test does; the pictures stay available.
    s.Serve("/conf", doc.dump());
}

// Runs the game in the folder, saves its stderr and checks the exit code. The check is an EXPECT
// because a fatal assertion cannot be used in a function that returns a value; callers therefore
// assert the number of dumps before they index them. The run that ends in "kill" passes through
// here too and must also report 0.
TestSupport::GameRun RunPromo(const fs::path& dir, const std::string& script, const std::vector<std::string>& extra = {}) {
    TestSupport::GameRun r = TestSupport::RunGame(dir, script, extra);
    // Kept per run: a second run in the folder writes its own.
    static int runs = 0;
    // The counter runs through the whole test process and not per folder, so the first file in a
    // folder need not be stderr-1.txt. This copy_file overload throws when stderr.txt is not
    // there.
    fs::copy_file(dir / "stderr.txt", dir / ("stderr-" + std::to_string(++runs) + ".txt"), fs::copy_options::overwrite_existing);
    // Prints at most the last 4000 characters: with 5000 characters of stderr the message starts
    // at character 1000.
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    return r;
}

// Compares whole names, so "KzAdsWindow" does not match "KzAdQuit". A null or empty list gives
// false.
bool Contains(const Json& list, const std::string& name) {
    for (const Json& v : list)
        if (v == name) return true;
    return false;
}

// Keeps the order and the duplicates, since the callers count how often an event was sent. An
// entry without a name adds an empty string instead of throwing.
std::vector<std::string> AnalyticsNames(const Json& dump) {
    std::vector<std::string> out;
    for (const Json& l : dump["analytics"]) out.push_back(l.value("name", ""));
    return out;
}

// Returns a copy of the dumped campaign, or JSON null when the id is not listed. Reading a flag of
// a null result with get<bool>() throws, which fails the test, so a missing campaign is not
// mistaken for one that is not ready.
Json Campaign(const Json& dump, const std::string& id) {
    for (const Json& c : dump["selfAd"]["campaigns"])
        if (c["id"] == id) return c;
    return nullptr;
}

// Builds the script that plays the library deal through its recorded moves up to the win dialog.
// The text ends in a newline, so callers append their next command directly.
std::string WinGame() {
    const Json deal = TestSupport::FirstLibraryDeal();
    std::string s = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    for (const Json& m : deal["moves"]) s += "move " + m.get<std::string>() + "\nsettle\n";
    return s + "settle\n";
}

}  // namespace

TEST(ScenarioSelfAd, GiftIconFullScreenViewQuitPromptAndTheCacheOfTheNextRun) {
    // The server is declared before both runs and outlives them, because its request counts are
    // compared across the two.
    TestSupport::TestHttpServer server;
    ServeCampaigns(server);
    const fs::path dir = TestSupport::FreshDir("selfad-main");
    RemoteConfig(dir, {{"adm_provider", "admobm=1;own=1"},
                       {"full_opts", "admobm_f=1;own_f=1"},
                       {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1;rvfull_on=0;open_on=0;retry_times=5;retry_interval=10"},
                       {"recommend_ads", "exe=1;ids=" + kSpider + "/" + kFreecell + "/" + kOwn},
                       {"own_opts", OwnOpts(server)}});
    // A plain "downloads" waits until no transfer is left; with a number, as in the kill test, it
    // waits until that many remain. The numbers at the line ends are the indexes into r.dumps, so
    // a dump added in the middle shifts all the checks below.
    std::string script = "wait 6\ndownloads\ndump\n";          // 0
    script += WinGame() + "dump\n";                             // 1: the win dialog with its gift icon
    script += "screenshot " + (dir / "selfad_win.png").string() + "\n";
    script += "press UIGameComplete.GiftIcon\nwait 0.5\ndump\n";  // 2: the full-screen view
    script += "screenshot " + (dir / "selfad_window.png").string() + "\n";
    script += "press KzAdsWindow.pictureButton\nwait 0.5\ndump\n";  // 3: the link opened
    script += "press UIGameComplete.GiftIcon\nwait 0.5\nback\nwait 0.5\ndump\n";  // 4: back closed it
    // The start box the closed win dialog leaves goes first, then the quit prompt.
    script += "press UIGameComplete.closeButton\nsettle\nback\nsettle\nback\nwait 0.5\ndump\n";  // 5
    script += "screenshot " + (dir / "selfad_quit.png").string() + "\nback\nwait 0.5\ndump\n";  // 6
    // The options show the icon too, and a tap there opens the next campaign in rotation.
    script += "press UIMenu.settingButton\nsettle\nscreenshot " + (dir / "selfad_options.png").string() +
              "\npress UIOption.GiftIcon\nwait 0.5\ndump\n";  // 7
    const auto r = RunPromo(dir, script);
    // Fatal, because the checks below index the dumps up to 7.
    ASSERT_EQ(r.dumps.size(), 8u);

    const Json& ready = r.dumps[0];
    // Three campaigns are served and this app's own is dropped, which leaves two.
    ASSERT_EQ(ready["selfAd"]["campaigns"].size(), 2u) << ready["selfAd"].dump();
    EXPECT_TRUE(Campaign(ready, kFreecell)["portrait"].get<bool>());
    EXPECT_FALSE(Campaign(ready, kFreecell)["landscape"].get<bool>());
    EXPECT_TRUE(Campaign(ready, kSpider)["icon"].get<bool>());
    EXPECT_TRUE(Campaign(ready, kOwn).is_null());
    EXPECT_EQ(server.Requests("/pic/p_own.png") + server.Requests("/icon/i_own.png"), 0);

    const Json& won = r.dumps[1];
    ASSERT_TRUE(Contains(won["views"], "UIGameComplete")) << won["views"].dump();
    EXPECT_TRUE(won["rects"]["controls"].contains("UIGameComplete.GiftIcon")) << won["rects"]["controls"].dump();

    const Json& window = r.dumps[2];
    ASSERT_TRUE(Contains(window["views"], "KzAdsWindow")) << window["views"].dump();
    // The banner has to be up here, or comparing the picture with the banner's top edge would
    // prove nothing.
    ASSERT_TRUE(window["ads"]["banner"].get<bool>());
    const Json& picture = window["rects"]["controls"]["KzAdsWindow.pictureButton"];
    const Json& banner = window["rects"]["controls"]["TestBanner.bodyButton"];
    ASSERT_TRUE(picture.is_array() && banner.is_array()) << window["rects"]["controls"].dump();
    // Rectangles are x, y, width and height with y growing downwards, so y plus height is the
    // lower edge. The run uses the default 720 by 1280 window: the edge is expected at 1280 - 124
    // = 1156, give or take 1.
    const double screenH = 1280, pictureBottom = picture[1].get<double>() + picture[3].get<double>();
    // A portrait picture fills the box's height, less the margin of 24.
    EXPECT_NEAR(screenH - pictureBottom, 100 + 24, 1.0) << "the view's box starts 100 units above the bottom";
    // Touching the banner's upper edge is allowed, overlapping it is not.
    EXPECT_LE(pictureBottom, banner[1].get<double>());

    const Json& tapped = r.dumps[3];
    EXPECT_FALSE(Contains(tapped["views"], "KzAdsWindow"));
    EXPECT_TRUE(Contains(tapped["ads"]["opened"], "market://details?id=" + kSpider)) << tapped["ads"]["opened"].dump();
    // The events of both dumps are joined so that the count spans the whole way from the icon
    // press to the opened link. Each event must turn up exactly once over the two lists together.
    auto names = AnalyticsNames(window);
    for (const auto& n : AnalyticsNames(tapped)) names.push_back(n);
    EXPECT_TRUE(std::count(names.begin(), names.end(), "AD_RECOMMEND_ICON") == 1) << Json(names).dump();
    EXPECT_TRUE(std::count(names.begin(), names.end(), "AD_RECOMMEND_INTERSTITIAL") == 1) << Json(names).dump();

    const Json& backed = r.dumps[4];
    EXPECT_FALSE(Contains(backed["views"], "KzAdsWindow")) << backed["views"].dump();
    EXPECT_TRUE(Contains(backed["views"], "UIGameComplete")) << "back closed only the promotion";
    // The list of opened links runs on through the session: the one entry is still the spider link
    // from the tap before, so leaving with back opened nothing.
    EXPECT_EQ(backed["ads"]["opened"].size(), 1u);

    // With a campaign ready, back at the table opens the prompt with the promotion, and the plain
    // KzQuitWindow must not appear in its place.
    EXPECT_TRUE(Contains(r.dumps[5]["views"], "KzAdQuit")) << r.dumps[5]["views"].dump();
    EXPECT_FALSE(Contains(r.dumps[5]["views"], "KzQuitWindow"));
    EXPECT_FALSE(Contains(r.dumps[6]["views"], "KzAdQuit")) << "a second back closes the prompt";
    EXPECT_TRUE(Contains(r.dumps[7]["views"], "KzAdsWindow")) << r.dumps[7]["views"].dump();

    // The next run: the document again, every picture from the cache.
    const int pictures = server.TotalRequests() - server.Requests("/conf");
    // The same folder is used without FreshDir, so the pictures stored by the first run are still
    // there.
    const auto next = RunPromo(dir, "wait 6\ndownloads\ndump\n");
    ASSERT_EQ(next.dumps.size(), 1u);
    EXPECT_EQ(server.TotalRequests() - server.Requests("/conf"), pictures);
    // Together with the unchanged request count, this shows that the pictures were loaded from the
    // folder and not merely skipped.
    EXPECT_TRUE(next.dumps[0]["selfAd"]["portraitReady"].get<bool>());
    EXPECT_TRUE(Campaign(next.dumps[0], kFreecell)["portrait"].get<bool>());
}

// A picture that cannot be had leaves its campaign not ready and nothing in the cache.
TEST(ScenarioSelfAd, FailingDownloadsCacheNothingAndTheCampaignStaysNotReady) {
    const struct {
        const char* name;
        Mode mode;
        bool wrongMd5;
    } cases[] = {{"404", Mode::NotFound, false}, {"truncated", Mode::Truncated, false},
                 {"wrong md5", Mode::Normal, true}, {"slow", Mode::Slow, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestHttpServer server;
        // The stall of 4 seconds is longer than the 1 second of lowSpeedSeconds set below, so the
        // slow case ends with the game giving up the transfer. With a stall shorter than that
        // limit the picture could arrive and the case would test nothing.
        server.stallSeconds = 4;
        // The icon is served normally in all four cases. It must become ready while the picture
        // does not, which shows that one failed file does not take the other with it.
        server.Serve("/icon/i.png", TestSupport::MakePng(96, 96, {24, 110, 72}, {8, 48, 32}));
        server.Serve("/pic/p.png", TestSupport::MakePng(360, 640, {24, 110, 72}, {8, 48, 32}), c.mode);
        // A third field in a picture entry is the expected MD5. Thirty-two times "e" has the right
        // length for one but does not match the picture, so the transfer succeeds and the check of
        // its content fails.
        const std::string entry = c.wrongMd5 ? "p.png,1," + std::string(32, 'e') : "p.png,1";
        server.Serve("/conf", Json{{"icon", {"i.png,1," + kSpider}},
                                   {"app", {{{"id", kSpider}, {"url", "market://x"}, {"portrait_pic", {entry}}}}}}
                                  .dump());
        // A new folder for each case, so that no picture or temporary file of the case before can
        // influence the result.
        const fs::path dir = TestSupport::FreshDir("selfad-fail");
        RemoteConfig(dir, {{"adm_provider", "admobm=1;own=1"}, {"own_opts", OwnOpts(server)}});
        std::ofstream(dir / "services.json") << Json{{"downloads", {{"lowSpeedSeconds", 1}}}}.dump();
        const auto r = RunPromo(dir, "wait 6\ndownloads\ndump\n");
        ASSERT_EQ(r.dumps.size(), 1u);
        const Json campaign = Campaign(r.dumps[0], kSpider);
        ASSERT_FALSE(campaign.is_null()) << r.dumps[0]["selfAd"].dump();
        EXPECT_TRUE(campaign["icon"].get<bool>());
        EXPECT_FALSE(campaign["portrait"].get<bool>());
        // Two requests are the first try and its retry, and the count is the same for all four
        // kinds of failure.
        EXPECT_EQ(server.Requests("/pic/p.png"), 2) << "one retry";
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            EXPECT_FALSE(n.ends_with(".part")) << n;
        }
        // A failed download must also leave the queue; otherwise it would still be counted as
        // pending here.
        EXPECT_EQ(r.dumps[0]["selfAd"]["pending"], 0);
    }
}

// A run killed while a picture is on its way leaves no file under the picture's name, and the
// next run clears the temporary one and fetches the picture whole.
TEST(ScenarioSelfAd, AKillDuringADownloadLeavesNoPartialFile) {
    TestSupport::TestHttpServer server;
    ServeCampaigns(server);
    server.stallSeconds = 2;
    // Called after ServeCampaigns, which registers the path in normal mode. The other pictures
    // stay fast, so this one is the last still under way.
    server.SetMode("/pic/p_freecell.png", Mode::Slow);
    const fs::path dir = TestSupport::FreshDir("selfad-kill");
    RemoteConfig(dir, {{"adm_provider", "admobm=1;own=1"}, {"own_opts", OwnOpts(server)}});
    // Counts the temporary files directly in the data folder; the iterator does not go into
    // subfolders. A comparison that holds adds 1 to n.
    auto parts = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".part";
        return n;
    };
    // Killed with only the slow picture left.
    RunPromo(dir, "wait 6\ndownloads 1\nkill\n");
    EXPECT_EQ(parts(), 1) << "the transfer was under way";
    server.SetMode("/pic/p_freecell.png", Mode::Normal);
    // Started in the same folder, so this run finds the leftover of the killed one and has to deal
    // with it.
    const auto r = RunPromo(dir, "wait 6\ndownloads\ndump\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(parts(), 0);
    EXPECT_TRUE(Campaign(r.dumps[0], kFreecell)["portrait"].get<bool>());
}

// Landscape with a campaign of portrait pictures only: "own" (weighted far above AdMob) is not
// loaded, the interstitial comes from AdMob, and the resume ad (at any absence) still follows.
TEST(ScenarioSelfAd, InLandscapeWithPortraitPicturesOnlyTheInterstitialComesFromAdMob) {
    TestSupport::TestHttpServer server;
    ServeCampaigns(server);
    // Replaces the document from ServeCampaigns. Spider has a landscape picture, and with it in
    // the list "own" could serve the interstitial after all.
    server.Serve("/conf", Json{{"icon", {"i_freecell.png,1," + kFreecell}},
                               {"app", {{{"id", kFreecell}, {"url", "market://details?id=" + kFreecell},
                                         {"portrait_pic", {"p_freecell.png"}}}}}}
                              .dump());
    // The stored orientation takes effect at the next start, so a first run has to save it before
    // the run that is tested.
    const fs::path dir = TestSupport::FolderAfterFirstRun("selfad-land", "pref Setting_Orientation 1\n");
    RemoteConfig(dir, {{"adm_provider", "own=1;admobm=1"},
                       {"full_opts", "own_f=100;admobm_f=1"},
                       {"full_opts_extra", "full_mode=0;times=1;cd=0;delay=0;video_menu=0"},
                       {"app_opts", "force_redirect=0;redirect_url=;switch_menu=0;ad_after_rate=0;resume_ad=1;rate_pop=0"},
                       {"own_opts", OwnOpts(server)}});
    std::string script = "wait 6\ndownloads\ndump\n";
    script += "press UIMenu.startButton\nsettle\npress UIStartGameBox.newGameButton\nwait 3\ndump\n";
    script += "wait 6\npress TestAd.CloseButton\nwait 1\nsettle\npause\nwait 1\nresume\nwait 3\ndump\n";
    const auto r = RunPromo(dir, script, TestSupport::SizeArgs(1280, 720));
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["selfAd"]["portraitReady"].get<bool>());
    EXPECT_FALSE(r.dumps[0]["selfAd"]["landscapeReady"].get<bool>());
    // The list of shown ads grows through the run: one entry after the new game, two after the
    // resume. That is why the resume ad is looked up at index 1 below.
    const Json& first = r.dumps[1]["ads"]["shown"];
    ASSERT_EQ(first.size(), 1u) << r.dumps[1]["ads"].dump();
    EXPECT_EQ(first[0]["adapter"], "admobm");
    EXPECT_FALSE(Contains(r.dumps[1]["views"], "KzAdsWindow"));
    const Json& after = r.dumps[2]["ads"]["shown"];
    ASSERT_EQ(after.size(), 2u) << "the resume interstitial" << r.dumps[2]["ads"].dump();
    EXPECT_EQ(after[1]["adapter"], "admobm");
}

// In portrait the same campaign is ready: "own" shows it as the interstitial, its close lets the
// orchestrator go on, and the resume ad follows.
TEST(ScenarioSelfAd, InPortraitTheOwnAdapterShowsItsViewAndResumeAdsFollow) {
    TestSupport::TestHttpServer server;
    ServeCampaigns(server);
    const fs::path dir = TestSupport::FreshDir("selfad-own");
    RemoteConfig(dir, {{"adm_provider", "own=1;admobm=1"},
                       {"full_opts", "own_f=100;admobm_f=1"},
                       {"full_opts_extra", "full_mode=0;times=1;cd=0;delay=0;video_menu=0"},
                       {"app_opts", "force_redirect=0;redirect_url=;switch_menu=0;ad_after_rate=0;resume_ad=1;rate_pop=0"},
                       {"own_opts", OwnOpts(server)}});
    std::string script = "wait 6\ndownloads\n";
    script += "press UIMenu.startButton\nsettle\npress UIStartGameBox.newGameButton\nwait 3\ndump\n";
    script += "press KzAdsWindow.closeButton\nwait 1\nsettle\ndump\npause\nwait 1\nresume\nwait 3\ndump\n";
    const auto r = RunPromo(dir, script);
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(Contains(r.dumps[0]["views"], "KzAdsWindow")) << r.dumps[0]["views"].dump();
    // The view of "own" does not enter this list, so zero entries with KzAdsWindow open means that
    // AdMob showed nothing.
    EXPECT_EQ(r.dumps[0]["ads"]["shown"].size(), 0u);
    EXPECT_FALSE(Contains(r.dumps[1]["views"], "KzAdsWindow"));
    // The adapter is drawn by weight, 100 to 1, so the resume ad is nearly always the view of
    // "own" but may come from AdMob. Either one is accepted, which keeps the rare draw from
    // failing the test.
    const bool again = Contains(r.dumps[2]["views"], "KzAdsWindow") || r.dumps[2]["ads"]["shown"].size() == 1;
    EXPECT_TRUE(again) << r.dumps[2]["views"].dump();
}

// The full-screen view and the quit prompt on phone and tablet shapes in both orientations, for a
// person to look at (the PNGs stay in the test's folder).
TEST(ScenarioSelfAd, TheViewsFitEveryScreenShape) {
    TestSupport::TestHttpServer server;
    ServeCampaigns(server);
    const struct {
        int w, h;
    } shapes[] = {{720, 1280}, {1280, 720}, {1080, 2400}, {2400, 1080}, {1536, 2048}, {2048, 1536}};
    for (const auto& s : shapes) {
        const std::string shape = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(shape);
        // The saved orientation has to agree with the window size passed to the run, so both are
        // taken from the same shape.
        const bool landscape = s.w > s.h;
        const fs::path dir = TestSupport::FolderAfterFirstRun("selfad-shape",
                                                              std::string("pref Setting_Orientation ") + (landscape ? "1" : "0") + "\n");
        // Spider is the one campaign recommended here because it has pictures for both
        // orientations, so the view can open in all six shapes.
        RemoteConfig(dir, {{"adm_provider", "admobm=1;own=1"},
                           {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1;rvfull_on=0;open_on=0;retry_times=5;retry_interval=10"},
                           {"recommend_ads", "exe=1;ids=" + kSpider},
                           {"own_opts", OwnOpts(server)}});
        std::string script = "wait 6\ndownloads\n" + WinGame() + "screenshot " + (dir / ("win_" + shape + ".png")).string() +
                             "\npress UIGameComplete.closeButton\nsettle\nback\nsettle\npress UIMenu.settingButton\nsettle\n";
        script += "screenshot " + (dir / ("options_" + shape + ".png")).string() + "\n";
        script += "press UIOption.GiftIcon\nwait 0.5\ndump\nscreenshot " + (dir / ("window_" + shape + ".png")).string() + "\n";
        // The first back closes the promotion, the second the options, and the third, at the bare
        // table, opens the quit prompt.
        script += "back\nwait 0.5\nback\nsettle\nback\nwait 0.5\ndump\nscreenshot " + (dir / ("quit_" + shape + ".png")).string() + "\n";
        const auto r = RunPromo(dir, script, TestSupport::SizeArgs(s.w, s.h));
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_TRUE(Contains(r.dumps[0]["views"], "KzAdsWindow")) << r.dumps[0]["views"].dump();
        EXPECT_TRUE(Contains(r.dumps[1]["views"], "KzAdQuit")) << r.dumps[1]["views"].dump();
        // Every part of both views lies on the screen.
        for (const Json& d : r.dumps)
            for (const auto& [key, rect] : d["rects"]["controls"].items()) {
                // Looks at the controls whose names start with "Kz", those of the two promotion
                // views; the game's own controls and the test banner are left out.
                if (key.rfind("Kz", 0) != 0) continue;
                // Half a pixel of slack on each side absorbs rounding of the scaled layout.
                EXPECT_GE(rect[0].get<double>(), -0.5) << key;
                EXPECT_GE(rect[1].get<double>(), -0.5) << key;
                EXPECT_LE(rect[0].get<double>() + rect[2].get<double>(), s.w + 0.5) << key;
                EXPECT_LE(rect[1].get<double>() + rect[3].get<double>(), s.h + 0.5) << key;
            }
    }
}
