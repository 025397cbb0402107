// The menu bar, the score bar, the table and the desktop keys behind an open dialog, through the
// real program: the bars are drawn over the dialogs of the normal layer, so a tap on them reaches
// their buttons; while a dialog is open those buttons, the table and the keys that stand for the
// buttons must leave the views and the game as they were.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

std::string Tail(const std::string& s) { return s.substr(s.size() > 600 ? s.size() - 600 : 0); }

bool Logged(const nlohmann::json& dump, const std::string& prefix) {
    const auto& log = dump["log"];
    return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l.template get<std::string>().starts_with(prefix); });
}

// What a tap may not change: the open views, the table and the game's figures.
nlohmann::json Game(const nlohmann::json& dump) {
    nlohmann::json g;
    for (const char* f : {"views", "stacks", "state", "isWin", "type", "levelCode", "score", "step", "records",
                          "autoplay", "gameComplete", "noMoreMove"})
        g[f] = dump[f];
    return g;
}

std::string Moves(const nlohmann::json& moves, size_t count) {
    std::string s;
    for (size_t i = 0; i < count && i < moves.size(); ++i) s += "move " + moves[i].get<std::string>() + "\nsettle\n";
    return s;
}

// Every bar button and the keys for new game, undo and hint; each is tried in a run of its own.
struct Tap {
    const char* name;
    const char* script;
};
constexpr Tap kTaps[] = {
    {"settings", "press UIMenu.settingButton\n"},
    {"start box", "press UIMenu.startButton\n"},
    {"themes", "press UIMenu.themeButton\n"},
    {"hint", "press UIMenu.hitButton\n"},
    {"undo", "press UIMenu.undoButton\n"},
    {"keys N, Z and H", "key N\nkey Z\nkey H\n"},
};

class ScenarioBars : public ::testing::Test {
protected:
    void SetUp() override {
        deal_ = TestSupport::FirstLibraryDeal();
        ASSERT_TRUE(deal_.is_object()) << "no deal file";
        start_ = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal_["cards"]) +
                 "\nnewgame\nsettle\n";
    }
    const nlohmann::json& moves() const { return deal_["moves"]; }

    nlohmann::json deal_;
    std::string start_;
};

TEST_F(ScenarioBars, OverTheWinDialogTheBarsAndKeysChangeNothing) {
    const std::string won = start_ + Moves(moves(), moves().size()) + "settle\ndump\n";
    for (const Tap& tap : kTaps) {
        SCOPED_TRACE(tap.name);
        const auto dir = FreshDir("bars-win");
        TestSupport::NoExtraAdPlacements(dir);
        auto run = RunGame(dir, won + tap.script + "settle\ndump\n");
        ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
        ASSERT_EQ(run.dumps.size(), 2u);
        const auto& before = run.dumps[0];
        ASSERT_TRUE(before["isWin"].get<bool>());
        ASSERT_EQ(before["views"], nlohmann::json({"UIMenu", "UITop", "UIGameComplete"}));
        EXPECT_EQ(Game(run.dumps[1]), Game(before));
        EXPECT_FALSE(Logged(run.dumps[1], "Hint action:"));
    }
    // The dialog's own button still deals the next game, and the bar works again.
    const auto nextDir = FreshDir("bars-win-next");
    TestSupport::NoExtraAdPlacements(nextDir);
    auto run = RunGame(nextDir,
                       won + "press UIGameComplete.newGameButton\nsettle\ndump\npress UIMenu.hitButton\nsettle\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[1]["views"], nlohmann::json({"UIMenu", "UITop"}));
    EXPECT_EQ(run.dumps[1]["stacks"][14].size(), 24u) << "a new deal";
    EXPECT_TRUE(Logged(run.dumps[2], "Hint action:")) << run.dumps[2]["log"].dump();
}

TEST_F(ScenarioBars, OverTheThemeScreenTheBarsAndKeysChangeNothingAndBackClosesIt) {
    // One move played, so undo and the keys would have something to change.
    const std::string open = start_ + Moves(moves(), 1) + "press UIMenu.themeButton\nsettle\ndump\n";
    for (const Tap& tap : kTaps) {
        SCOPED_TRACE(tap.name);
        auto run = RunGame(FreshDir("bars-theme"), open + tap.script + "settle\ndump\nback\nsettle\ndump\n");
        ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
        ASSERT_EQ(run.dumps.size(), 3u);
        const auto& before = run.dumps[0];
        ASSERT_EQ(before["views"], nlohmann::json({"UIMenu", "UITop", "UITheme"}));
        ASSERT_EQ(before["step"], 1);
        EXPECT_EQ(Game(run.dumps[1]), Game(before));
        EXPECT_FALSE(Logged(run.dumps[1], "Hint action:"));
        EXPECT_EQ(run.dumps[2]["views"], nlohmann::json({"UIMenu", "UITop"})) << "the back key closes the theme screen";
    }
    // With the screen closed the bar and the keys work again; a toast is no dialog.
    auto run = RunGame(FreshDir("bars-theme-closed"),
                       open + "back\nsettle\ndump\ntoast Hello\npress UIMenu.hitButton\nsettle\ndump\nkey Z\nsettle\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 4u);
    EXPECT_TRUE(Logged(run.dumps[2], "Hint action:")) << run.dumps[2]["log"].dump();
    EXPECT_NE(run.dumps[3]["stacks"], run.dumps[1]["stacks"]) << "the key takes the move back";
    EXPECT_EQ(run.dumps[3]["records"], 0);
}

TEST_F(ScenarioBars, TheTableTakesNoTouchWhileADialogSlidesIn) {
    // The dialog's mask shows only once it rests; a stock touch during the slide must not draw.
    std::string script = start_ + "press UIMenu.settingButton\nstock\nsettle\ndump\nback\nsettle\ntoast Hello\nstock\nsettle\ndump\n";
    auto run = RunGame(FreshDir("bars-slide"), script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["views"], nlohmann::json({"UIMenu", "UITop", "UIOption"}));
    EXPECT_EQ(run.dumps[0]["stacks"][14].size(), 24u);
    EXPECT_EQ(run.dumps[0]["step"], 0);
    EXPECT_EQ(run.dumps[1]["stacks"][14].size(), 23u) << "the table plays once the options are closed, under a toast too";
}

TEST_F(ScenarioBars, TheAutoCompleteKeyWaitsForTheDialog) {
    // Find the first move after which auto-complete is offered.
    std::string probe = start_;
    for (const auto& m : moves()) probe += "move " + m.get<std::string>() + "\nsettle\ndump\n";
    auto first = RunGame(FreshDir("bars-auto-probe"), probe);
    ASSERT_EQ(first.exitCode, 0) << Tail(first.err);
    size_t offered = 0;
    while (offered < first.dumps.size() && !first.dumps[offered]["autoComplete"].get<bool>()) ++offered;
    ASSERT_LT(offered, first.dumps.size()) << "the solution never offers auto-complete";

    std::string script = start_ + Moves(moves(), offered + 1) + "press UIMenu.themeButton\nsettle\ndump\n" +
                         "key A\nsettle\ndump\nback\nsettle\nkey A\nsettle\ndump\n";
    auto run = RunGame(FreshDir("bars-auto"), script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 3u);
    ASSERT_TRUE(run.dumps[0]["autoComplete"].get<bool>());
    EXPECT_EQ(Game(run.dumps[1]), Game(run.dumps[0]));
    EXPECT_TRUE(run.dumps[2]["isWin"].get<bool>()) << "with the screen closed the key finishes the game";
}

}  // namespace
