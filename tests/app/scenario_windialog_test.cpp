// The dialogs that end a game, through the real program: a library deal won by hand opens the win
// dialog with the game's result and the player's bests, and its buttons deal the next game or
// clear the score bar; a dead end opens the no-more-moves dialog once in each game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

std::string Tail(const std::string& s) { return s.substr(s.size() > 4000 ? s.size() - 4000 : 0); }

bool HasView(const nlohmann::json& dump, const std::string& view) {
    const auto& v = dump["views"];
    return std::find(v.begin(), v.end(), view) != v.end();
}

bool HasLog(const nlohmann::json& dump, const std::string& line) {
    const auto& log = dump["log"];
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The score bar's clock text for less than an hour: two-digit minutes and seconds.
std::string ClockText(int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string PlayAll(const nlohmann::json& moves) {
    std::string s;
    for (const auto& m : moves) s += "move " + m.get<std::string>() + "\nsettle\n";
    return s + "settle\n";
}

size_t Cards(const nlohmann::json& dump, int stack) { return dump["stacks"][stack].size(); }

// Seven black tops of ranks 2 to 5, the aces and the red 2s to 4s face down, and a stock that fits
// nowhere: no move is left from the deal on, and the first draw (draw 1) meets the dead end.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

std::string Draws(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "stock\nsettle\n";
    return s;
}

}  // namespace

TEST(ScenarioWinDialog, WinShowsResultAndBestsAndDealsTheNextGame) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    const auto& moves = deal["moves"];
    const std::string deck = "deck " + TestSupport::JoinIds(deal["cards"]) + "\n";
    // First win: a normal game played as the library solves it.
    std::string script = "pref Setting_Difficulty 1\nsettle\n" + deck + "newgame\nsettle\n" + PlayAll(moves) + "dump\n";
    // Its new-game button deals a library deal.
    script += "press UIGameComplete.newGameButton\nsettle\ndump\n";
    // Second win, of a winnable deal, with an undo on the way: more steps, a smaller score.
    script += deck + "winnable\nsettle\nmove " + moves[0].get<std::string>() + "\nsettle\nundo\nsettle\n" +
              PlayAll(moves) + "dump\n";
    script += "press UIGameComplete.newGameButton\nsettle\ndump\n";
    // A third win closed with the close button: the score bar is cleared, nothing is dealt.
    script += deck + "newgame\nsettle\n" + PlayAll(moves) + "press UIGameComplete.closeButton\nsettle\ndump\n";

    auto dir = FreshDir("windialog");
    TestSupport::NoExtraAdPlacements(dir);
    auto run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 5u);

    const auto& won = run.dumps[0];
    ASSERT_TRUE(won["isWin"].get<bool>()) << won.dump();
    ASSERT_TRUE(HasView(won, "UIGameComplete")) << won["views"].dump();
    const auto& result = won["gameComplete"];
    ASSERT_TRUE(result.is_object());
    const int steps = static_cast<int>(moves.size());
    EXPECT_EQ(won["step"], steps);
    EXPECT_TRUE(HasLog(won, "AddExtraScore : " + std::to_string(200 - steps))) << won["log"].dump();
    const int firstScore = won["score"].get<int>();
    EXPECT_GT(firstScore, 0);
    EXPECT_EQ(result["score"], firstScore) << "the dialog shows the score bar's final score";
    EXPECT_EQ(result["steps"], steps);
    EXPECT_EQ(result["time"], ClockText(won["time"].get<int>()));
    EXPECT_EQ(result["record"], firstScore) << "the first win is the best score";
    EXPECT_EQ(result["today"], firstScore);
    EXPECT_EQ(result["difficulty"], 1);
    EXPECT_EQ(result["type"], 0);
    EXPECT_EQ(result["totalWin"], 1);

    const auto& next = run.dumps[1];
    EXPECT_FALSE(HasView(next, "UIGameComplete"));
    EXPECT_FALSE(next["isWin"].get<bool>());
    EXPECT_EQ(next["state"], 2) << "the next deal is in play";
    EXPECT_EQ(next["type"], 0);
    EXPECT_NE(next["levelCode"], 0) << "a library deal, not the scripted deck";
    EXPECT_EQ(Cards(next, 14), 24u);
    for (int f = 7; f <= 10; ++f) EXPECT_EQ(Cards(next, f), 0u) << "foundation " << f;
    EXPECT_EQ(next["score"], 0);
    EXPECT_EQ(next["step"], 0);

    const auto& second = run.dumps[2];
    ASSERT_TRUE(second["gameComplete"].is_object()) << second.dump();
    const auto& result2 = second["gameComplete"];
    EXPECT_EQ(result2["type"], 2);
    EXPECT_EQ(result2["steps"], steps + 2) << "the taken-back move and the undo count";
    EXPECT_EQ(result2["score"], second["score"]);
    EXPECT_LT(result2["score"].get<int>(), firstScore);
    EXPECT_EQ(result2["record"], firstScore) << "the best score stays the first game's";
    EXPECT_EQ(result2["today"], firstScore) << "both games were won today";
    EXPECT_EQ(result2["totalWin"], 2);

    const auto& winnable = run.dumps[3];
    EXPECT_EQ(winnable["type"], 2) << "after a winnable deal, the next is winnable too";
    EXPECT_EQ(winnable["state"], 2);
    EXPECT_FALSE(winnable["isWin"].get<bool>());

    const auto& closed = run.dumps[4];
    EXPECT_FALSE(HasView(closed, "UIGameComplete"));
    EXPECT_TRUE(closed["isWin"].get<bool>()) << "nothing is dealt";
    for (int f = 7; f <= 10; ++f) EXPECT_EQ(Cards(closed, f), 13u) << "foundation " << f;
    EXPECT_EQ(closed["score"], 0);
    EXPECT_EQ(closed["step"], 0);
    EXPECT_EQ(closed["time"], 0);
}

// The first dead end of a game is covered with its details by the running scenario; here: a hint
// asked at the second one does not bring the dialog back, the next game may show it again, and
// its new-game button deals a winnable deal.
TEST(ScenarioWinDialog, NoMoreMovesDialogOnceEachGameAndItsNewGameIsWinnable) {
    auto dir = FreshDir("deadend");
    const std::string deal = std::string("deck ") + kDeadEndDeck + "\nnewgame\nsettle\n";
    std::string script = "pref Setting_Difficulty 1\nsettle\n" + deal;
    script += Draws(1) + "dump\n";                                           // 0: the first draw
    script += "press UINoMoreMove.closeButton\nsettle\n";
    script += Draws(23) + Draws(1) + Draws(24) + "hint\nsettle\ndump\n";    // 1: turned over, drawn out, a hint
    script += deal + Draws(1) + "dump\n";                                    // 2: the next game's dead end
    script += "press UINoMoreMove.newGameButton\nsettle\ndump\n";          // 3

    auto run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 4u);

    const auto& stuck = run.dumps[0];
    ASSERT_TRUE(stuck["noMoreMove"].is_object()) << stuck["views"].dump();
    EXPECT_EQ(stuck["state"], 2) << "a dead end does not end the game";

    const auto& again = run.dumps[1];
    EXPECT_EQ(Cards(again, 14), 0u) << "the stock was turned over and drawn to the end again";
    EXPECT_EQ(again["step"], 24 + 1 + 24);
    EXPECT_TRUE(again["noMoreMove"].is_null()) << "only once per game, a hint included";
    EXPECT_FALSE(HasView(again, "UINoMoreMoveVideoGet"));

    const auto& nextGame = run.dumps[2];
    ASSERT_TRUE(nextGame["noMoreMove"].is_object()) << "a new game may show it again";
    EXPECT_EQ(nextGame["noMoreMove"]["style"], 1);

    const auto& dealt = run.dumps[3];
    EXPECT_FALSE(HasView(dealt, "UINoMoreMoveVideoGet"));
    EXPECT_EQ(dealt["type"], 2) << "the dialog's new game is a winnable deal";
    EXPECT_EQ(dealt["state"], 2);
    EXPECT_NE(dealt["levelCode"], 0) << "a library deal";
    EXPECT_EQ(Cards(dealt, 14), 24u);
    EXPECT_EQ(dealt["step"], 0);
}
