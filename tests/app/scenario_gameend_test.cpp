// The end of a game and the start of the next through kills of the real program at chosen frames:
// a new deal killed (or paused, then killed) at any frame of its animation resumes as the whole new
// deal with the abandoned game counted once, and a winning move or an auto-complete killed at any
// frame leaves the game either still to finish and uncounted or finished and counted, never half;
// once the cards celebrate the win, it is counted already.
//
// Every kill lands on a frame boundary of the headless run, so the tests repeat exactly. They kill
// at every 3rd frame of a deal, every 2nd up to a win and every 24th of the celebration after it;
// SOL_KILL_EVERY_FRAME=1 takes every frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataGameScore.h"
#include "services/WallClock.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::ReadFile;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

int Stride(int usual) {
    const char* every = std::getenv("SOL_KILL_EVERY_FRAME");
    return every && std::string(every) == "1" ? 1 : usual;
}

std::string Join(const std::vector<int>& ids) {
    std::string s;
    for (int v : ids) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// `wait` for exactly `frames` headless frames.
std::string WaitFrames(int frames) { return "wait " + std::to_string(frames / 60.0) + "\n"; }

// A returning draw-1 player.
void SeedPrefs(const std::filesystem::path& dir) {
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 1}}}}.dump();
}

Json StoredValues(const std::filesystem::path& dir) {
    Json j = Json::parse(ReadFile(dir / "prefs.json"), nullptr, false);
    return j.is_object() && j.contains("values") ? j["values"] : Json::object();
}

// What the disk says about finished games of draw 1.
struct Counted {
    int state = -1;
    int played = 0;
    int won = 0;
    size_t todayResults = 0;
};

Counted CountedOnDisk(const std::filesystem::path& dir) {
    Json v = StoredValues(dir);
    Counted c;
    c.state = v.value("GameData_State", 0);
    if (v.contains("Player_Statistics")) {
        Json stats = Json::parse(v["Player_Statistics"].get<std::string>(), nullptr, false);
        if (stats.contains("1")) {
            c.played = stats["1"].value("gamePlayed", 0);
            c.won = stats["1"].value("gameWin", 0);
        }
    }
    if (v.contains("Player_GameToday")) {
        // The game's today: the simulated wall clock, a few minutes after a fresh folder's start.
        const std::string today =
            Quen::DataGameScore::DayKey(std::chrono::system_clock::from_time_t(Svc::WallClock::kDefaultStart));
        for (const auto& r : Json::parse(v["Player_GameToday"].get<std::string>(), nullptr, false))
            if (r.value("day", "") == today) ++c.todayResults;
    }
    return c;
}

// A data folder holding `base`'s stored preferences and nothing else.
std::filesystem::path CopyOf(const std::filesystem::path& base, const std::string& name) {
    auto dir = FreshDir(name);
    std::filesystem::copy_file(base / "prefs.json", dir / "prefs.json");
    return dir;
}

std::string PlayMoves(const Json& deal, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += "move " + deal["moves"][i].get<std::string>() + "\nsettle\n";
    return s;
}

// ---- a new deal over a game in progress ----

class NewDealKill : public ::testing::TestWithParam<bool> {};

TEST_P(NewDealKill, ResumesTheWholeNewDealWithTheOldGameCountedOnce) {
    const bool pause = GetParam();
    Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    const std::vector<int> oldDeck = deal["cards"].get<std::vector<int>>();
    const std::vector<int> newDeck(oldDeck.rbegin(), oldDeck.rend());

    // The new deal frame by frame, to its whole table: how long the animation runs.
    auto refDir = FreshDir("gameend-deal-ref");
    SeedPrefs(refDir);
    std::string refScript = "settle\ndeck " + Join(newDeck) + "\nnewgame\n";
    for (int i = 0; i < 120; ++i) refScript += WaitFrames(1) + "dump\n";
    GameRun ref = RunGame(refDir, refScript + "settle\ndump\nquit\n");
    ASSERT_EQ(ref.exitCode, 0) << Tail(ref.err);
    const Json& dealt = ref.dumps.back();
    ASSERT_EQ(dealt["state"], 2);
    ASSERT_EQ(dealt["stacks"][6].size(), 7u);
    ASSERT_EQ(dealt["stacks"][14].size(), 24u);
    int dealFrames = 0;
    while (dealFrames < 120 && (ref.dumps[dealFrames]["autoplay"].get<bool>() || ref.dumps[dealFrames]["state"] != 2))
        ++dealFrames;
    ASSERT_GT(dealFrames, 10);
    ASSERT_LT(dealFrames, 120);

    // A game in progress (one move made) that the new deal abandons.
    auto base = FreshDir("gameend-deal-base");
    SeedPrefs(base);
    GameRun setup = RunGame(base, "settle\ndeck " + Join(oldDeck) + "\nnewgame\nsettle\nstock\nsettle\ndump\nquit\n");
    ASSERT_EQ(setup.exitCode, 0) << Tail(setup.err);
    ASSERT_EQ(setup.dumps.at(0)["step"], 1);
    ASSERT_EQ(CountedOnDisk(base).played, 0);

    for (int frame = 0; frame <= dealFrames + 6; frame += Stride(3)) {
        SCOPED_TRACE(std::string(pause ? "paused and killed" : "killed") + " at frame " + std::to_string(frame) +
                     " of " + std::to_string(dealFrames));
        auto dir = CopyOf(base, "gameend-deal-kill");
        GameRun killed = RunGame(dir, "settle\ndeck " + Join(newDeck) + "\nnewgame\n" + WaitFrames(frame) +
                                          (pause ? "pause\n" : "") + "kill\n");
        ASSERT_EQ(killed.exitCode, 0) << Tail(killed.err);
        const Counted afterKill = CountedOnDisk(dir);

        GameRun back = RunGame(dir, "settle\ndump\nnewgame\nsettle\nquit\n");
        ASSERT_EQ(back.exitCode, 0) << Tail(back.err);
        const Json& resumed = back.dumps.at(0);
        EXPECT_EQ(resumed["stacks"], dealt["stacks"]) << "not the whole new deal: " << resumed["stacks"].dump();
        EXPECT_EQ(resumed["state"], 2);
        EXPECT_EQ(resumed["step"], 0);
        EXPECT_EQ(resumed["records"], 0);
        EXPECT_EQ(afterKill.played, 1) << "the abandoned game is counted with the new deal, once";
        EXPECT_EQ(afterKill.won, 0);
        // The resumed deal abandoned in its turn: two games finished, two counted.
        EXPECT_EQ(CountedOnDisk(dir).played, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(PauseFirst, NewDealKill, ::testing::Bool());

// ---- the winning move ----

struct WinWindow {
    const char* name;
    size_t movesLeft;  // moves of the solution left for the window
    bool autoComplete;  // the window finishes them by auto-complete, else by the last move
};

void PrintTo(const WinWindow& w, std::ostream* os) { *os << w.name; }

class WinKill : public ::testing::TestWithParam<WinWindow> {};

TEST_P(WinKill, LeavesTheGameToFinishOrFinishedAndCountedOnce) {
    const WinWindow w = GetParam();
    Json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    const size_t total = deal["moves"].size();
    ASSERT_GT(total, w.movesLeft);
    const size_t played = total - w.movesLeft;
    // The step that wins, and the same step played to its end (`settle` does not wait out the
    // pause auto-complete makes before it announces its last move).
    const std::string step = w.autoComplete ? "autocomplete\n" : "move " + deal["moves"][played].get<std::string>() + "\n";
    const std::string finish = step + "settle\nwait 0.5\nsettle\n";

    // The game one step from its end.
    auto base = FreshDir("gameend-win-base");
    SeedPrefs(base);
    GameRun setup = RunGame(base, "settle\ndeck " + Join(deal["cards"].get<std::vector<int>>()) + "\nnewgame\nsettle\n" +
                                      PlayMoves(deal, 0, played) + "dump\nquit\n");
    ASSERT_EQ(setup.exitCode, 0) << Tail(setup.err);
    const Json& before = setup.dumps.at(0);
    ASSERT_EQ(before["state"], 2);
    if (w.autoComplete) {
        ASSERT_TRUE(before["autoComplete"].get<bool>()) << "auto-complete is not offered";
    }

    // The window: from the step through the win and its celebration to the win dialog.
    constexpr int kWindow = 480;
    auto refDir = CopyOf(base, "gameend-win-ref");
    std::string refScript = "settle\n" + step;
    for (int i = 0; i < kWindow; ++i) refScript += WaitFrames(1) + "dump\n";
    GameRun ref = RunGame(refDir, refScript + "quit\n");
    ASSERT_EQ(ref.exitCode, 0) << Tail(ref.err);
    ASSERT_EQ(ref.dumps.size(), static_cast<size_t>(kWindow));
    int wonAt = 0;
    while (wonAt < kWindow && !ref.dumps[wonAt]["isWin"].get<bool>()) ++wonAt;
    int winFrames = wonAt;
    while (winFrames < kWindow && ref.dumps[winFrames]["gameComplete"].is_null()) ++winFrames;
    ASSERT_LT(winFrames, kWindow) << "no win dialog within eight seconds";
    ASSERT_GT(winFrames, wonAt + 60) << "the win is celebrated before its dialog";

    std::vector<int> frames;
    for (int frame = 0; frame <= wonAt + 4; frame += Stride(2)) frames.push_back(frame);
    for (int frame = wonAt + 5; frame <= winFrames + 4; frame += Stride(24)) frames.push_back(frame);
    for (int frame : frames) {
        SCOPED_TRACE(std::string(w.name) + ": killed at frame " + std::to_string(frame) + " of " +
                     std::to_string(winFrames) + " (won at " + std::to_string(wonAt) + ")");
        auto dir = CopyOf(base, "gameend-win-kill");
        GameRun killed = RunGame(dir, "settle\n" + step + WaitFrames(frame) + "kill\n");
        ASSERT_EQ(killed.exitCode, 0) << Tail(killed.err);

        const Counted c = CountedOnDisk(dir);
        // The dump of a frame shows the table after that frame, which is where the kill lands.
        if (frame > 0 && ref.dumps[frame - 1]["celebrating"].get<bool>()) {
            EXPECT_EQ(c.state, 3) << "killed mid-celebration: the win is stored already";
        }
        if (c.state == 3) {
            EXPECT_EQ(c.won, 1) << "a finished game is counted as a win";
            EXPECT_EQ(c.played, 1);
            EXPECT_EQ(c.todayResults, 1u) << "with today's result";
        } else {
            EXPECT_EQ(c.state, 2);
            EXPECT_EQ(c.won, 0) << "a win is counted only with the finished game";
            EXPECT_EQ(c.played, 0);
            EXPECT_EQ(c.todayResults, 0u);
        }

        // Resumed: the game still to finish is finished now; a finished one is not resumed. Either
        // way one game is finished and counted once.
        GameRun back = RunGame(dir, "settle\ndump\n" + std::string(c.state == 3 ? "" : finish) + "quit\n");
        ASSERT_EQ(back.exitCode, 0) << Tail(back.err);
        const Json& resumed = back.dumps.at(0);
        if (c.state == 3) {
            EXPECT_EQ(resumed["state"], 0);
        } else {
            EXPECT_EQ(resumed["stacks"], before["stacks"]) << "the table before the step";
        }
        const Counted end = CountedOnDisk(dir);
        EXPECT_EQ(end.state, 3);
        EXPECT_EQ(end.won, 1);
        EXPECT_EQ(end.played, 1);
        EXPECT_EQ(end.todayResults, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WinKill,
                         ::testing::Values(WinWindow{"last move", 1, false}, WinWindow{"auto-complete", 4, true}),
                         [](const auto& info) { return info.param.autoComplete ? "AutoComplete" : "LastMove"; });

}  // namespace
