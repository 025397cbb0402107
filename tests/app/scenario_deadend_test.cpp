// A draw-3 dead end through the real program: the one card that fits lies in the middle of a
// triple, so no pass through the stock ever brings it up. The first draw meets the dead end; the
// dialog opens that once in the game and offers the wand while a face-down ace is left.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/app/GameRunner.h"
#include "tests/table/CardNotation.h"

using TestSupport::FreshDir;
using TestSupport::HasLogLine;
using TestSupport::GameRun;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

// The deck in dealing order for piles given bottom first (the last card face up) and the stock in
// drawing order.
std::string DeckFor(const std::vector<std::vector<std::string>>& piles, const std::vector<std::string>& stock) {
    std::vector<int> deck(52, -1);
    int k = 51;
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p) deck[k--] = CardNotation::CardId(piles[p][row]);
    for (size_t i = 0; i < stock.size(); ++i) deck[23 - i] = CardNotation::CardId(stock[i]);
    EXPECT_EQ(std::set<int>(deck.begin(), deck.end()).size(), 52u);
    std::string s;
    for (int v : deck) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Every ace lies face down under red twos to fives; of all the stock only 4C fits (onto 5H), and
// it is the middle card of the first triple on every pass.
const std::vector<std::vector<std::string>> kPiles = {
    {"2H"},
    {"AS", "2D"},
    {"AH", "2S", "3H"},
    {"AC", "3S", "4S", "3D"},
    {"AD", "2C", "3C", "9S", "4H"},
    {"5S", "6S", "7S", "8S", "5C", "4D"},
    {"6C", "7C", "8C", "5D", "6D", "7D", "5H"}};
const std::vector<std::string> kStock = {"10S", "4C", "JS", "QS", "KS", "9C", "10C", "JC", "QC", "KC", "6H", "7H",
                                         "8H", "9H", "10H", "JH", "QH", "KH", "8D", "9D", "10D", "JD", "QD", "KD"};

TEST(DeadEndScenario, Draw3CardBuriedMidTripleAsksOnceAndOffersTheWand) {
    const auto& piles = kPiles;
    const auto& stock = kStock;

    auto dir = FreshDir("deadend-draw3");
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 3}}}}.dump();
    std::string script = "settle\ndeck " + DeckFor(piles, stock) + "\nnewgame\nsettle\ndump\n";
    script += "stock\nsettle\ndump\npress UINoMoreMove.closeButton\nsettle\n";
    for (int i = 0; i < 27; ++i) script += "stock\nsettle\n";  // this pass, two more and a triple
    script += "dump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    ASSERT_EQ(run.dumps.size(), 3u);

    const Json& dealt = run.dumps[0];
    EXPECT_EQ(dealt["difficulty"], 3);
    EXPECT_EQ(dealt["stacks"][14].size(), 24u);

    const Json& stuck = run.dumps[1];
    EXPECT_EQ(stuck["stacks"][14].size(), 21u) << "one triple drawn";
    ASSERT_TRUE(stuck["noMoreMove"].is_object()) << stuck["views"].dump();
    EXPECT_EQ(stuck["noMoreMove"]["style"], 1);
    EXPECT_TRUE(stuck["noMoreMove"]["canUseMagicWand"].get<bool>()) << "a face-down ace fits a foundation";
    EXPECT_TRUE(HasLogLine(stuck, "Game_NoMoreMove"));

    const Json& later = run.dumps[2];
    EXPECT_EQ(later["stacks"][14].size(), 21u) << "the first triple of the fourth pass";
    EXPECT_TRUE(later["noMoreMove"].is_null()) << "once a game";
    EXPECT_FALSE(HasLogLine(later, "Game_NoMoreMove"));
    EXPECT_TRUE(HasLogLine(later, "每局只提示一次没有有效移动"));
    EXPECT_EQ(later["noMoreMoveCount"], 1);
}

// Stuck with no video to be had: the dialog offers no video button at all, and its undo takes the
// draw back at the usual cost and closes the dialog.
TEST(DeadEndScenario, UndoFromTheStuckDialogTakesTheDrawBackAndCloses) {
    auto dir = FreshDir("deadend-undo");
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 3}}}}.dump();
    std::string script = "settle\ndeck " + DeckFor(kPiles, kStock) + "\nnewgame\nsettle\n";
    script += "stock\nsettle\ndump\npress UINoMoreMove.undoButton\nsettle\ndump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    ASSERT_EQ(run.dumps.size(), 2u);

    const Json& stuck = run.dumps[0];
    ASSERT_TRUE(stuck["noMoreMove"].is_object()) << stuck["views"].dump();
    EXPECT_TRUE(stuck["rects"]["controls"].contains("UINoMoreMoveVideoGet.undoButton")) << stuck["rects"]["controls"].dump();
    EXPECT_TRUE(stuck["rects"]["controls"].contains("UINoMoreMoveVideoGet.newGameButton"));
    EXPECT_FALSE(stuck["rects"]["controls"].contains("UINoMoreMoveVideoGet.videoGetButton")) << "no video is ready";
    EXPECT_EQ(stuck["stacks"][14].size(), 21u);

    const Json& undone = run.dumps[1];
    EXPECT_TRUE(undone["noMoreMove"].is_null()) << undone["views"].dump();
    EXPECT_EQ(undone["stacks"][14].size(), 24u) << "the triple is back on the stock";
    EXPECT_EQ(undone["step"], stuck["step"].get<int>() + 1) << "an undo counts as a step";
    EXPECT_EQ(undone["records"], stuck["records"].get<int>() - 1);
}

// The dialog comes once a game; a hint asked for later in the same dead end says so instead of
// pointing at a stock that brings up nothing that fits.
TEST(DeadEndScenario, AHintAfterTheDialogSaysNoMoreMovesInsteadOfPointingAtTheStock) {
    auto dir = FreshDir("deadend-hint");
    std::ofstream(dir / "prefs.json")
        << Json{{"format", 1}, {"values", {{"Player_PlayTime", 1}, {"Setting_Difficulty", 3}}}}.dump();
    std::string script = "settle\ndeck " + DeckFor(kPiles, kStock) + "\nnewgame\nsettle\n";
    script += "stock\nsettle\npress UINoMoreMove.closeButton\nsettle\ndump\nhint\nwait 0.2\ndump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["noMoreMoveCount"], 1);
    const Json& hinted = run.dumps[1];
    EXPECT_EQ(hinted["toast"], "No More Moves");
    EXPECT_FALSE(HasLogLine(hinted, "Hint action:")) << "no stock to point at";
    EXPECT_EQ(hinted["noMoreMoveCount"], 1) << "the dialog stays once a game";
}

}  // namespace
