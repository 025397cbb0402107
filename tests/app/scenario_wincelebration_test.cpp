// The end of a won game through the real program: the auto-complete button leaves when the run
// begins and never comes back on a won table; the cards celebrate the win for a few seconds (a
// tap cuts it short) before the win dialog opens over the emptied table; closing the dialog with
// its close button offers the next deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

bool Has(const Json& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

bool AutoButtonShown(const Json& dump) { return dump["rects"]["controls"].contains("UIMenu.autoCompleteButton"); }

int HiddenCards(const Json& dump) {
    int n = 0;
    for (const auto& stack : dump["stacks"])
        for (const auto& card : stack) n += card.get<std::string>().back() == 'h';
    return n;
}

const Json& Deal() {
    static const Json deal = TestSupport::FirstLibraryDeal();
    return deal;
}

// The library deal played by its solution until `movesLeft` moves remain.
std::string PlayUntil(size_t movesLeft) {
    const Json& deal = Deal();
    std::string s = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    for (size_t i = 0; i + movesLeft < deal["moves"].size(); ++i) s += "move " + deal["moves"][i].get<std::string>() + "\nsettle\n";
    return s;
}

std::string LastMove() { return "move " + Deal()["moves"].back().get<std::string>() + "\n"; }

std::string DumpFrames(int frames) {
    std::string s;
    for (int i = 0; i < frames; ++i) s += "wait " + std::to_string(1 / 60.0) + "\ndump\n";
    return s;
}

class WinCelebration : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Deal().is_object()) << "no deal file"; }
};

// From the moment auto-complete is asked for to the win dialog the button is gone, however the
// run was started (the script posts the menu's message without touching the button).
TEST_F(WinCelebration, AutoCompleteButtonIsGoneFromTheRunToTheDialog) {
    auto dir = FreshDir("celebrate-autobutton");
    GameRun run = RunGame(dir, PlayUntil(4) + "dump\nautocomplete\n" + DumpFrames(420) + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_TRUE(AutoButtonShown(run.dumps.at(0))) << "auto-complete is offered before the run";
    bool dialog = false;
    for (size_t i = 1; i < run.dumps.size(); ++i) {
        const Json& d = run.dumps[i];
        EXPECT_FALSE(AutoButtonShown(d)) << "frame " << i << (d["isWin"].get<bool>() ? " (won)" : " (running)");
        dialog = dialog || d["gameComplete"].is_object();
    }
    EXPECT_TRUE(dialog) << "no win dialog within 7 s";
}

// The winning move: the cards stay on the table and fly while the win is already counted; the
// dialog comes only after that, over a table whose cards are all hidden. `settle` waits for all.
TEST_F(WinCelebration, CardsCelebrateBeforeTheDialogAndSettleWaitsForIt) {
    auto dir = FreshDir("celebrate-run");
    GameRun run = RunGame(dir, PlayUntil(1) + LastMove() + DumpFrames(600) + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    size_t won = 0;
    while (won < run.dumps.size() && !run.dumps[won]["isWin"].get<bool>()) ++won;
    ASSERT_LT(won, run.dumps.size()) << "never won";
    size_t dialog = won;
    while (dialog < run.dumps.size() && run.dumps[dialog]["gameComplete"].is_null()) ++dialog;
    ASSERT_LT(dialog, run.dumps.size()) << "no win dialog within 10 s";
    const double seconds = (dialog - won) / 60.0;
    EXPECT_GE(seconds, 2.0) << "the celebration is a few seconds long";
    EXPECT_LE(seconds, 6.0);

    // Mid-way: counted as won on the table, cards moving where the player sees them.
    const Json& mid = run.dumps[(won + dialog) / 2];
    EXPECT_TRUE(mid["celebrating"].get<bool>());
    EXPECT_EQ(mid["state"], 3);
    EXPECT_FALSE(Has(mid["views"], "UIGameComplete"));
    EXPECT_LT(HiddenCards(mid), 52);
    EXPECT_NE(mid["rects"]["cards"], run.dumps[won]["rects"]["cards"]) << "the cards fly";

    const Json& end = run.dumps[dialog];
    EXPECT_FALSE(end["celebrating"].get<bool>());
    EXPECT_EQ(HiddenCards(end), 52) << "the dialog opens over an emptied table";

    // `settle` after the winning move returns with the dialog open.
    auto dir2 = FreshDir("celebrate-settle");
    GameRun settled = RunGame(dir2, PlayUntil(1) + LastMove() + "settle\ndump\nquit\n");
    ASSERT_EQ(settled.exitCode, 0) << Tail(settled.err);
    const Json& after = settled.dumps.at(0);
    EXPECT_TRUE(after["gameComplete"].is_object()) << after["views"].dump();
    EXPECT_FALSE(after["celebrating"].get<bool>());
}

// A tap anywhere on the table (here: the middle of the screen) or the back key ends the
// celebration at once and does nothing more: the tap does not slide the menu bar away, the back
// key does not quit.
TEST_F(WinCelebration, ATapOrTheBackKeySkipsToTheDialog) {
    for (const char* skip : {"touch 360 640", "back"}) {
        SCOPED_TRACE(skip);
        auto dir = FreshDir("celebrate-skip");
        GameRun run = RunGame(dir, PlayUntil(1) + LastMove() + "wait 1\ndump\n" + skip + "\n" + DumpFrames(3) + "quit\n");
        ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
        ASSERT_EQ(run.dumps.size(), 4u);
        const Json& before = run.dumps[0];
        ASSERT_TRUE(before["celebrating"].get<bool>()) << "one second after the win";
        EXPECT_TRUE(before["gameComplete"].is_null());
        const Json& after = run.dumps[3];
        EXPECT_FALSE(after["celebrating"].get<bool>());
        EXPECT_TRUE(after["gameComplete"].is_object()) << after["views"].dump();
        EXPECT_EQ(HiddenCards(after), 52);
        EXPECT_EQ(after["rects"]["menuBar"], before["rects"]["menuBar"]) << "the skipping tap reaches nothing else";
    }
}

// The close button leaves no bare table: the start box opens to offer the next deal.
TEST_F(WinCelebration, CloseButtonOffersTheNextDeal) {
    auto dir = FreshDir("celebrate-close");
    GameRun run = RunGame(dir, PlayUntil(1) + LastMove() + "settle\npress UIGameComplete.closeButton\nsettle\ndump\n" +
                                   "press UIStartGameBox.newGameButton\nsettle\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 2u);
    const Json& closed = run.dumps[0];
    EXPECT_FALSE(Has(closed["views"], "UIGameComplete"));
    EXPECT_TRUE(Has(closed["views"], "UIStartGameBox")) << closed["views"].dump();
    EXPECT_EQ(closed["score"], 0);
    const Json& next = run.dumps[1];
    EXPECT_EQ(next["state"], 2) << "the next deal is in play";
    EXPECT_EQ(HiddenCards(next), 0);
}

}  // namespace
