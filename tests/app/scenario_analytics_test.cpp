// The game's analytics through the real program: what the Firebase and Adjust stand-ins write to
// the data folder for a fresh install, five wins, an install from an older build, a slow or failed
// dependency check, twenty minutes of play and the no-more-moves dialog's buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/app/AnalyticsFiles.h"
#include "tests/app/GameRunner.h"

using TestSupport::AnalyticsNames;
using TestSupport::AttributionEvents;
using TestSupport::CountOf;
using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::HasLogLine;
using TestSupport::JsonLines;
using TestSupport::RunGame;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

// Failure messages get only the last 3000 characters of a long error output. The size is compared
// before subtracting because size_t is unsigned: for 100 characters, 100 - 3000 would wrap to a
// huge start and substr would throw.
std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// Closing the win dialog opens the start box, so every deal after the first starts from there.
std::string WinDeal(const Json& deal, bool first = true) {
    // The deck line has to come before the line that deals, or the library's moves would not fit
    // the table. The first round deals with the newgame command, later ones with the button of the
    // start box the previous round left open.
    std::string s = "deck " + TestSupport::JoinIds(deal["cards"]) +
                    (first ? "\nnewgame\nsettle\n" : "\npress UIStartGameBox.newGameButton\nsettle\n");
    // Each move gets its own settle, so the next one is tried on a table at rest.
    for (const auto& m : deal["moves"]) s += "move " + m.get<std::string>() + "\nsettle\n";
    return s + "settle\npress UIGameComplete.closeButton\nsettle\n";
}

TEST(AnalyticsScenario, AFreshInstallReportsItsFirstGameStartOnceAndAReplay) {
    auto dir = FreshDir("analytics-fresh");
    // The loading screen deals the new player's first game; then a second deal and a replay.
    GameRun run = RunGame(dir, "settle\nwait 1\nnewgame\nsettle\nreplay\nsettle\nwait 1\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    // Comparing the whole list checks order and repeats too: the loading screen's deal gives
    // Level_Start and First_Game_Start, newgame a bare Level_Start, and the replay Level_Replay
    // with no further Level_Start.
    EXPECT_EQ(AnalyticsNames(dir), (Strings{"Level_Start", "First_Game_Start", "Level_Start", "Level_Replay"}));
    EXPECT_EQ(AttributionEvents(dir), Strings{"first_game_start"});
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_TRUE(HasLogLine(run.dumps[0], "isFirstPlayer : True"));
}

TEST(AnalyticsScenario, FiveWinsSendTheirMilestonesOnceAndAttributionAtOneThreeAndFive) {
    const Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("analytics-wins");
    // The kit's interstitial at the third game would cover the table the moves are made on.
    std::ofstream(dir / "services.json") << R"({"mobileAds": {"interstitial": {"fillRate": 0}}})";
    std::string script = "pref Setting_Difficulty 1\nsettle\n";
    // The same deal is won five times. Only round 0 passes true, since no start box is open before
    // the first win.
    for (int i = 0; i < 5; ++i) script += WinDeal(deal, i == 0);
    GameRun run = RunGame(dir, script + "wait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);

    const Strings names = AnalyticsNames(dir);
    EXPECT_EQ(CountOf(names, "Level_Complete"), 5);
    // A milestone sent again on a later win would raise its count to 2, so each must be exactly 1
    // after all five wins.
    for (const char* once : {"First_Game_Start", "First_Game_Complete", "Game_Complete_2", "Game_Complete_3",
                             "Game_Complete_5"})
        EXPECT_EQ(CountOf(names, once), 1) << once;
    EXPECT_EQ(CountOf(names, "Game_Complete_4"), 0);
    // Attribution gets a shorter set than analytics: the second win leaves no entry here, although
    // Game_Complete_2 is counted above.
    EXPECT_EQ(AttributionEvents(dir),
              (Strings{"first_game_start", "first_game_complete", "game_complete_3", "game_complete_5"}));
}

TEST(AnalyticsScenario, AnInstallFromAnOlderBuildIsNoFirstPlayerAndSendsNoMilestone) {
    const Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("analytics-older");
    // Written before the program starts, so the game finds earlier play data but no IsFirstPlayer
    // value.
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 4}, {"Setting_Difficulty", 1}}}}.dump();
    GameRun run = RunGame(dir, "settle\n" + WinDeal(deal) + "kill\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);

    // Cleared and flushed at start: the kill saved nothing else.
    const Json prefs = Json::parse(TestSupport::ReadFile(dir / "prefs.json"));
    // The default of -1 tells a key that was never saved from the expected 0.
    EXPECT_EQ(prefs["values"].value("IsFirstPlayer", -1), 0);
    const Strings names = AnalyticsNames(dir);
    // The one start is WinDeal's newgame. Unlike on a fresh install, the loading screen deals no
    // game of its own, which would make this 2.
    EXPECT_EQ(CountOf(names, "Level_Start"), 1);
    EXPECT_EQ(CountOf(names, "Level_Complete"), 1);
    EXPECT_EQ(CountOf(names, "First_Game_Start"), 0);
    EXPECT_EQ(CountOf(names, "First_Game_Complete"), 0);
    EXPECT_TRUE(AttributionEvents(dir).empty());
}

TEST(AnalyticsScenario, ASlowDependencyCheckDeliversTheFirstDealsEventsInOrderOnceItAnswers) {
    auto dir = FreshDir("analytics-slow");
    std::ofstream(dir / "services.json") << R"({"firebase": {"dependencyDelay": 5}})";
    // The first dump is taken while the 5-second check still runs; the 6-second wait carries the
    // second one past its answer.
    GameRun run = RunGame(dir, "settle\ndump\nwait 6\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["state"], 2) << "the first deal is in play while the check runs";
    EXPECT_FALSE(HasLogLine(run.dumps[0], "IsFirebaseRady"));
    EXPECT_TRUE(HasLogLine(run.dumps[1], "IsFirebaseRady: True"));
    const auto lines = TestSupport::GameAnalyticsLines(dir);
    // Both events were raised before the check answered. Exactly two lines, in the order raised,
    // show that waiting neither lost nor doubled them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Level_Start");
    EXPECT_EQ(lines[1]["name"], "First_Game_Start");
    // Written when the check answered, five seconds after attribution started.
    const auto attribution = JsonLines(dir / "attribution.jsonl");
    ASSERT_FALSE(attribution.empty());
    // If attribution's first line is stamped 1000 ms, this line must be stamped 6000 or later. An
    // event written at the moment of the deal would fall short of that.
    EXPECT_GE(lines[0]["ms"].get<std::int64_t>(), attribution[0]["ms"].get<std::int64_t>() + 5000);
}

TEST(AnalyticsScenario, WithFirebaseUnavailableNothingIsWrittenAndTheGamePlaysOn) {
    auto dir = FreshDir("analytics-nofirebase");
    TestSupport::KitDebugLog(dir);
    std::ofstream(dir / "services.json") << R"({"firebase": {"available": false}})";
    GameRun run = RunGame(dir, "settle\nwait 1\nnewgame\nsettle\nstock\nsettle\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    // This looks at what reached the data folder, while the log checks below look at what the game
    // raised. Together they show the events were raised and not written.
    EXPECT_TRUE(AnalyticsNames(dir).empty());
    ASSERT_EQ(run.dumps.size(), 1u);
    const Json& d = run.dumps[0];
    EXPECT_TRUE(HasLogLine(d, "Could not resolve all Firebase dependencies"));
    EXPECT_TRUE(HasLogLine(d, "MESSAGE_ANALYTICS_INIT")) << "the dispatcher is ready all the same";
    EXPECT_TRUE(HasLogLine(d, "OnEvent eventName : Level_Start"));
    EXPECT_EQ(d["state"], 2);
    // The single step is the stock draw, so the table still takes input.
    EXPECT_EQ(d["step"], 1);
    EXPECT_EQ(AttributionEvents(dir), Strings{"first_game_start"}) << "attribution does not need Firebase";
}

TEST(AnalyticsScenario, TwentyMinutesOfPlaySendOneGameTimeEvent) {
    auto dir = FreshDir("analytics-playtime");
    TestSupport::KitDebugLog(dir);
    // The dumps fall at about 19 min 50 s (1190 s), 20 min 10 s (1210 s) and 21 min 10 s (1270 s):
    // just before the mark, just after it, and a minute later to catch a repeat.
    GameRun run = RunGame(dir, "settle\nwait 1190\ndump\nwait 20\ndump\nwait 60\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    const Strings names = AnalyticsNames(dir);
    EXPECT_EQ(CountOf(names, "GameTimeMore20Min"), 1);
    EXPECT_EQ(CountOf(names, "GameTimeMore30Min"), 0);
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_FALSE(HasLogLine(run.dumps[0], "GameTimeMore20Min"));
    EXPECT_TRUE(HasLogLine(run.dumps[1], "GameTimeMore20Min"));
    // A dump's log holds only what came since the dump before it, so the line seen in the second
    // dump is not seen again here. The shortened text leaves out the number of minutes.
    EXPECT_FALSE(HasLogLine(run.dumps[2], "GameTimeMore"));
}

// A draw-1 deal with no move from the start: the first draw meets the dead end.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

TEST(AnalyticsScenario, TheNoMoreMovesNewGameButtonLogsItsEventAndFirebaseDropsIt) {
    auto dir = FreshDir("analytics-nomoremove");
    TestSupport::KitDebugLog(dir);
    // The earlier play time keeps the loading screen from dealing a first game, which would add a
    // third Level_Start to the two counted at the end.
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}}}}.dump();
    const std::string script = std::string("settle\ndeck ") + kDeadEndDeck +
                               "\nnewgame\nsettle\nstock\nsettle\ndump\npress UINoMoreMove.newGameButton\nsettle\ndump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 2u);
    // An ASSERT, because without the dialog the script's button press, and every check after it,
    // would mean nothing.
    ASSERT_TRUE(run.dumps[0]["noMoreMove"].is_object()) << run.dumps[0]["views"].dump();
    EXPECT_TRUE(HasLogLine(run.dumps[1], "OnEvent eventName : NoMoreMove:NewGame"));
    const Strings names = AnalyticsNames(dir);
    // Firebase event names allow letters, digits and underscores only, so a name with a colon may
    // appear in the game's log but not among the written events.
    for (const auto& name : names) EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(CountOf(names, "Level_Start"), 2) << "the dead end and the new game";
}

}  // namespace

namespace {

// Central European time with its summer time, written out so no zone database is needed.
class ScopedTz {
public:
    // Changes the zone for the whole test process, and a program started while the object lives
    // inherits it. The old value is copied first because setenv may invalidate the pointer getenv
    // returned.
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
    }
    // Runs also when an ASSERT leaves the test early, so later tests do not inherit this zone.
    ~ScopedTz() {
        if (old_.empty()) ::unsetenv("TZ");
        else ::setenv("TZ", old_.c_str(), 1);
    }

private:
    std::string old_;
};

// The analytics lines of a dump as "name" or "name=value" for a one-number event.
Strings Sent(const Json& dump) {
    Strings out;
    for (const auto& l : dump["analytics"]) {
        std::string s = l.value("name", "");
        // The kit's ad events are left out so that the exact lists compared below hold only the
        // game's own events.
        if (TestSupport::IsKitAdEvent(s)) continue;
        const Json& p = l["params"];
        // One numeric parameter of 11 on day7_login gives "day7_login=11". With several
        // parameters, or one that is no number, the bare name is kept.
        if (p.is_object() && p.size() == 1 && p.begin()->is_number()) s += "=" + std::to_string(p.begin()->get<int>());
        out.push_back(s);
    }
    return out;
}

TEST(AnalyticsScenario, ReturnDaysCountLocalCalendarDaysFromTheFirstGame) {
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    auto dir = FreshDir("analytics-days");
    const std::string back = "pause\nresume\nwait 1\ndump\n";
    // Each return is a pause and a resume followed by a dump. The clock stands 10 days on for the
    // first two returns and 13 days on for the third.
    GameRun run = RunGame(dir, "settle\nwait 1\ndump\nclock 10d\n" + back + back + "clock 3d\n" + back + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_EQ(Sent(run.dumps[0]), (Strings{"Level_Start", "First_Game_Start"}));
    // The first day counts as day 1, so ten days later is day 11. The event carries the actual
    // day, not the 7 of its name.
    EXPECT_EQ(Sent(run.dumps[1]), Strings{"day7_login=11"});
    EXPECT_EQ(Sent(run.dumps[2]), Strings{}) << "once per install";
    // 10 + 3 days after the first game is day 14, which just reaches the second mark.
    EXPECT_EQ(Sent(run.dumps[3]), Strings{"day14_login=14"});
}

TEST(AnalyticsScenario, TheWallClockJumpingTenDaysIsNoPlayTime) {
    auto dir = FreshDir("analytics-clockjump");
    // Ten days are 14400 minutes, far beyond the 20-minute mark, so play time taken from the wall
    // clock would show up within the two seconds waited.
    GameRun run = RunGame(dir, "settle\nclock 10d\nwait 2\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 1u);
    // rfind with position 0 matches only at the start of the name, so this covers every
    // GameTimeMore event whatever its minutes.
    for (const auto& name : Sent(run.dumps[0])) EXPECT_EQ(name.rfind("GameTimeMore", 0), std::string::npos) << name;
}

}  // namespace
