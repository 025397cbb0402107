// The running game through the real program: a game resumed after the app was paused and killed
// (or only killed), a library deal won by replaying its solution with the records it leaves, a
// dead end with its once-per-game dialog and the magic wand on offer, and kills at random moments
// that must always leave a saved game no older than the last finished move. The script commands
// of the running game are tried in process at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <thread>

#include "app/ScriptDriver.h"
#include "app/ScriptRunning.h"
#include "data/DataGameScore.h"
#include "play/QuTools.h"
#include "services/WallClock.h"
#include "tests/app/GameRunner.h"
#include "tests/play/running_fixture.h"

using TestSupport::FreshDir;
using TestSupport::HasLogLine;
using TestSupport::GameRun;
using TestSupport::ReadFile;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

std::string Join(const std::vector<int>& ids) {
    std::string s;
    for (int v : ids) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// A returning draw-1 player (no first deal from the loading screen), plus `extra` values.
void SeedPrefs(const std::filesystem::path& dir, Json extra = Json::object()) {
    Json values = {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}};
    values.update(extra);
    std::ofstream(dir / "prefs.json") << Json{{"format", 1}, {"values", values}}.dump();
}

Json StoredValues(const std::filesystem::path& dir) {
    Json j = Json::parse(ReadFile(dir / "prefs.json"), nullptr, false);
    return j.is_object() && j.contains("values") ? j["values"] : Json::object();
}

// The deal of `deal` and its first `moves` moves, each settled and dumped.
std::string PlayScript(const Json& deal, size_t moves) {
    std::vector<int> cards = deal["cards"].get<std::vector<int>>();
    std::string s = "settle\ndeck " + Join(cards) + "\nnewgame\nsettle\ndump\n";
    for (size_t i = 0; i < moves && i < deal["moves"].size(); ++i)
        s += "move " + deal["moves"][i].get<std::string>() + "\nsettle\ndump\n";
    return s;
}

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

bool HasView(const Json& dump, const std::string& name) {
    for (const auto& v : dump["views"])
        if (v.get<std::string>().rfind(name, 0) == 0) return true;
    return false;
}

// ---- (a) resume after pause and kill, or after a kill alone ----

class ResumeScenario : public ::testing::TestWithParam<bool> {};

TEST_P(ResumeScenario, TheGameComesBackWithItsHistoryAndUndoWorks) {
    const bool pause = GetParam();
    Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir(pause ? "running-resume-pause" : "running-resume-kill");
    SeedPrefs(dir);

    // Thirty moves, two seconds of thought after the fifth.
    std::string script = PlayScript(deal, 5) + "wait 2\n";
    for (size_t i = 5; i < 30; ++i) script += "move " + deal["moves"][i].get<std::string>() + "\nsettle\ndump\n";
    script += pause ? "pause\ndump\nkill\n" : "kill\n";
    GameRun first = RunGame(dir, script);
    ASSERT_EQ(first.exitCode, 0) << Tail(first.err);
    ASSERT_EQ(first.dumps.size(), pause ? 32u : 31u);
    const Json& beforeLast = first.dumps[29];
    const Json& last = first.dumps[30];
    ASSERT_GT(last["time"].get<int>(), 0);
    ASSERT_GT(last["records"].get<int>(), 1);

    GameRun second = RunGame(dir, "settle\ndump\nundo\nsettle\ndump\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << Tail(second.err);
    ASSERT_EQ(second.dumps.size(), 2u);
    const Json& back = second.dumps[0];
    EXPECT_EQ(back["stacks"], last["stacks"]);
    EXPECT_EQ(back["state"], 2);
    EXPECT_EQ(back["score"], last["score"]);
    EXPECT_EQ(back["step"], last["step"]);
    EXPECT_EQ(back["records"], last["records"]);
    EXPECT_EQ(back["levelCode"], last["levelCode"]);
    EXPECT_EQ(back["difficulty"], 1);
    EXPECT_FALSE(back["clock"].get<bool>()) << "the clock waits for the next move";
    const int savedTime = back["time"].get<int>();
    if (pause) {
        // Saved on pause, one frame away from the dump around it.
        EXPECT_NEAR(savedTime, first.dumps[31]["time"].get<int>(), 1);
    } else {
        // Saved when the last move ended, which the dump after it saw.
        EXPECT_LE(savedTime, last["time"].get<int>());
        EXPECT_GE(savedTime, beforeLast["time"].get<int>());
    }
    EXPECT_FALSE(HasView(back, "UIGameComplete"));

    const Json& undone = second.dumps[1];
    EXPECT_EQ(undone["stacks"], beforeLast["stacks"]) << "undo takes back the last move before the kill";
    EXPECT_EQ(undone["records"].get<int>(), last["records"].get<int>() - 1);
    EXPECT_EQ(undone["step"].get<int>(), last["step"].get<int>() + 1) << "an undo counts a step";
}

INSTANTIATE_TEST_SUITE_P(PauseFirst, ResumeScenario, ::testing::Bool());

// ---- (b) a library deal won through its solution ----

TEST(RunningScenario, AWonDealIsRecordedShownAndNotResumed) {
    Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("running-win");
    // The day a fresh folder's simulated wall clock starts on: the game's today.
    const std::string today =
        Quen::DataGameScore::DayKey(std::chrono::system_clock::from_time_t(Svc::WallClock::kDefaultStart));
    auto suit = [](int d, int played, int won, int best) {
        return Json{{"difficulty", d},  {"gamePlayed", played}, {"gameWin", won},    {"winningStreak", 0},
                    {"lastGameResult", true}, {"bestSteps", 900}, {"bestScore", best}, {"bestTime", 5000},
                    {"totalScore", 77}};
    };
    // A best score this game beats, and a today's best it does not.
    SeedPrefs(dir, {{"Player_Statistics", Json{{"1", suit(1, 6, 3, 2)}, {"3", suit(3, 2, 1, 4000)}}.dump()},
                    {"Player_GameToday", Json::array({{{"score", 99999}, {"step", 80}, {"time", 300}, {"day", today}},
                                                      {{"score", 5}, {"step", 80}, {"time", 300}, {"day", "2001-1-1"}}})
                                             .dump()}});

    std::string script = PlayScript(deal, deal["moves"].size());
    script += "settle\ndump\nquit\n";
    GameRun won = RunGame(dir, script);
    ASSERT_EQ(won.exitCode, 0) << Tail(won.err);
    const Json& end = won.dumps.back();
    ASSERT_TRUE(end["isWin"].get<bool>()) << end.dump().substr(0, 2000);
    EXPECT_EQ(end["state"], 3);
    EXPECT_TRUE(HasView(end, "UIGameComplete"));
    for (const auto& stack : end["stacks"])
        for (const auto& card : stack) EXPECT_EQ(card.get<std::string>().back(), 'h') << "every card is hidden";

    const int score = end["score"].get<int>(), steps = end["step"].get<int>(), time = end["time"].get<int>();
    ASSERT_TRUE(end["gameComplete"].is_object()) << end.dump().substr(0, 2000);
    const Json& shown = end["gameComplete"];
    EXPECT_EQ(shown["score"], score);
    EXPECT_EQ(shown["steps"], steps);
    EXPECT_EQ(shown["time"], Quen::QuTools::TimeString(time));
    EXPECT_EQ(shown["record"], std::max(2, score));
    EXPECT_EQ(shown["today"], 99999);
    EXPECT_EQ(shown["difficulty"], 1);
    EXPECT_EQ(shown["type"], 0);
    EXPECT_EQ(shown["totalWin"], 3 + 1 + 1);

    Json stored = StoredValues(dir);
    Json stats = Json::parse(stored["Player_Statistics"].get<std::string>());
    EXPECT_EQ(stats["1"], (Json{{"difficulty", 1},       {"gamePlayed", 7},     {"gameWin", 4},
                                {"winningStreak", 1},    {"lastGameResult", true}, {"bestSteps", std::min(900, steps)},
                                {"bestScore", std::max(2, score)}, {"bestTime", std::min(5000, time)},
                                {"totalScore", 77 + score}}));
    EXPECT_EQ(stats["3"], suit(3, 2, 1, 4000));
    Json todays = Json::parse(stored["Player_GameToday"].get<std::string>());
    EXPECT_EQ(todays, Json::array({{{"score", 99999}, {"step", 80}, {"time", 300}, {"day", today}},
                                   {{"score", score}, {"step", steps}, {"time", time}, {"day", today}}}))
        << "only today's results, best first";
    EXPECT_EQ(stored["GameData_State"], 3);

    GameRun next = RunGame(dir, "settle\ndump\nquit\n");
    ASSERT_EQ(next.exitCode, 0) << Tail(next.err);
    const Json& fresh = next.dumps.at(0);
    EXPECT_EQ(fresh["state"], 0);
    EXPECT_FALSE(fresh["isWin"].get<bool>());
    EXPECT_EQ(fresh["records"], 0);
    for (const auto& stack : fresh["stacks"]) EXPECT_TRUE(stack.empty());
    EXPECT_FALSE(HasView(fresh, "UIGameComplete"));
}

// ---- (c) a dead end ----

// The deck in dealing order for piles given bottom first (the last card face up) and the stock in
// drawing order. Card names are rank then suit, as in "AS" or "10D".
std::vector<int> BuildDeck(const std::vector<std::vector<std::string>>& piles, const std::vector<std::string>& stock) {
    std::vector<int> deck(52, -1);
    int k = 51;
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p) deck[k--] = play_test::CardId(piles[p][row]);
    for (size_t i = 0; i < stock.size(); ++i) deck[23 - i] = play_test::CardId(stock[i]);
    return deck;
}

TEST(RunningScenario, ADeadEndAsksOnceAGameAndOffersTheWand) {
    // Every ace lies face down; the tops are red twos to fives, the stock holds nothing that fits
    // anywhere: drawing it through changes nothing, so the first draw already meets the dead end.
    const std::vector<std::vector<std::string>> piles = {
        {"2H"},
        {"AS", "2D"},
        {"AH", "2S", "3H"},
        {"AC", "3S", "4S", "3D"},
        {"AD", "2C", "3C", "4C", "4H"},
        {"5S", "6S", "7S", "8S", "5C", "4D"},
        {"6C", "7C", "8C", "5D", "6D", "7D", "5H"}};
    const std::vector<std::string> stock = {"9S", "10S", "JS", "QS", "KS", "9C", "10C", "JC", "QC", "KC", "6H", "7H",
                                            "8H", "9H", "10H", "JH", "QH", "KH", "8D", "9D", "10D", "JD", "QD", "KD"};
    std::vector<int> deck = BuildDeck(piles, stock);
    ASSERT_EQ(std::set<int>(deck.begin(), deck.end()).size(), 52u);
    ASSERT_EQ(*std::min_element(deck.begin(), deck.end()), 0);

    auto dir = FreshDir("running-deadend");
    SeedPrefs(dir);
    std::string script = "settle\ndeck " + Join(deck) + "\nnewgame\nsettle\ndump\n";
    script += "stock\nsettle\ndump\npress UINoMoreMove.closeButton\nsettle\n";
    for (int i = 0; i < 48; ++i) script += "stock\nsettle\n";  // drawn out, turned over and drawn out again
    script += "dump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 3u);

    const Json& dealt = run.dumps[0];
    EXPECT_EQ(dealt["stacks"][0], Json::array({"14u"})) << "the two of hearts";
    EXPECT_EQ(dealt["stacks"][14].size(), 24u);

    const Json& stuck = run.dumps[1];
    EXPECT_EQ(stuck["stacks"][14].size(), 23u);
    ASSERT_TRUE(stuck["noMoreMove"].is_object()) << stuck["views"].dump();
    EXPECT_EQ(stuck["noMoreMove"]["style"], 1);
    EXPECT_TRUE(stuck["noMoreMove"]["canUseMagicWand"].get<bool>()) << "a face-down ace fits a foundation";
    EXPECT_TRUE(HasLogLine(stuck, "Game_NoMoreMove"));

    const Json& again = run.dumps[2];
    EXPECT_TRUE(again["stacks"][14].empty());
    EXPECT_TRUE(again["noMoreMove"].is_null()) << "once a game";
    EXPECT_FALSE(HasLogLine(again, "Game_NoMoreMove"));
    EXPECT_TRUE(HasLogLine(again, "每局只提示一次没有有效移动"));
}

// ---- (d) kills at random moments ----

struct Killed {
    int dumps = 0;  // complete DUMP lines the process printed before it died
};

int CompleteDumps(const std::string& out) {
    int n = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("DUMP ", 0) == 0 && !lines.eof()) ++n;
    return n;
}

// Starts the game on `script`, waits until it has printed `dumps` dumps, lets `extra` more pass
// and kills it with SIGKILL.
Killed RunAndKill(const std::filesystem::path& dir, const std::string& script, int dumps,
                  std::chrono::microseconds extra) {
    std::ofstream(dir / "script.txt") << script;
    const std::string out = (dir / "killed-out.txt").string();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen((dir / "killed-err.txt").c_str(), "w", stderr);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        ::execl(SOL_GAME_EXE, SOL_GAME_EXE, "--headless", "--data-dir", dir.c_str(), "--script",
                (dir / "script.txt").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 200000 && CompleteDumps(ReadFile(out)) < dumps; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (!ended) {
        std::this_thread::sleep_for(extra);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return Killed{CompleteDumps(ReadFile(out))};
}

TEST(RunningScenario, AKillAtAnyMomentLeavesTheLastFinishedMoveSaved) {
    Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    const std::string script = PlayScript(deal, 60);

    // The reference: every table the script passes through, and how long the run takes.
    auto refDir = FreshDir("running-kill-ref");
    SeedPrefs(refDir);
    const auto t0 = std::chrono::steady_clock::now();
    GameRun ref = RunGame(refDir, script);
    const auto took = std::chrono::steady_clock::now() - t0;  // start-up included: generous
    ASSERT_EQ(ref.exitCode, 0) << Tail(ref.err);
    ASSERT_EQ(ref.dumps.size(), 61u);
    auto indexOf = [&](const Json& restored) {
        for (size_t i = 0; i < ref.dumps.size(); ++i)
            if (ref.dumps[i]["stacks"] == restored["stacks"] && ref.dumps[i]["step"] == restored["step"] &&
                ref.dumps[i]["records"] == restored["records"])
                return static_cast<int>(i);
        return -1;
    };

    // A move of the script takes this long on average; kills land anywhere within one.
    const auto perMove = std::chrono::duration_cast<std::chrono::microseconds>(took) / 61;
    std::mt19937 rng(std::random_device{}());
    for (int trial = 0; trial < 10; ++trial) {
        auto dir = FreshDir("running-kill-" + std::to_string(trial));
        SeedPrefs(dir);
        const int after = std::uniform_int_distribution<int>(0, 60)(rng);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, perMove.count())(rng));
        Killed killed = RunAndKill(dir, script, after, delay);

        GameRun back = RunGame(dir, "settle\ndump\nkill\n");
        ASSERT_EQ(back.exitCode, 0) << "trial " << trial << " after " << delay.count() << " us: " << Tail(back.err);
        ASSERT_EQ(back.dumps.size(), 1u);
        const Json& restored = back.dumps[0];
        const int at = indexOf(restored);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": killed " + std::to_string(delay.count()) + " us after dump " +
                     std::to_string(after) + ", with " + std::to_string(killed.dumps) + " dumps printed");
        if (restored["state"] == 0) {
            // Nothing saved yet: only before the deal was shown.
            EXPECT_EQ(killed.dumps, 0);
            continue;
        }
        ASSERT_GE(at, 0) << "the restored table is none the script passed: " << restored["stacks"].dump();
        EXPECT_GE(at, killed.dumps - 1) << "older than the last finished move";
        EXPECT_LE(at, killed.dumps) << "newer than the move in flight";
    }
}

// ---- the script commands of the running game ----

class RunningCommands : public play_test::RunningTest {
protected:
    // Runs `script` through a driver with the running game's commands; returns the exit code.
    int RunScript(const std::string& script) {
        App::ScriptDriver driver;
        App::AddRunningCommands(driver);
        driver.SetInput(std::make_unique<std::istringstream>(script));
        Eng::TaskRunner runner;
        runner.Start(driver.Run());
        for (int i = 0; i < 600 && !driver.Done(); ++i) Frame();
        EXPECT_TRUE(driver.Done());
        return driver.ExitCode();
    }
};

TEST_F(RunningCommands, SafeAreaInsetsThePanelAndHintAsksForAHint) {
    Boot();
    EXPECT_EQ(RunScript("safearea 0 80 0 0\n"), 0);
    EXPECT_TRUE(Quen::ShareData::Get().HasNotch);
    EXPECT_FLOAT_EQ(table_->ScreenRect().y, 60);
    EXPECT_EQ(RunScript("safearea 0 0 0 0\n"), 0);
    EXPECT_FALSE(Quen::ShareData::Get().HasNotch);
    EXPECT_FLOAT_EQ(table_->ScreenRect().y, 0);
    for (const char* bad : {"safearea 1 2 3\n", "safearea -1 0 0 0\n", "safearea 400 0 400 0\n", "hint now\n"})
        EXPECT_EQ(RunScript(bad), 2) << bad;

    auto hints = Listen(Quen::MsgType::UI_Menu_Hit);
    EXPECT_EQ(RunScript("hint\n"), 0);
    EXPECT_EQ(hints->count, 1);
}

}  // namespace
