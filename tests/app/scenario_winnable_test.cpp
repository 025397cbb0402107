// "Can this game still be won?" through the real program: a draw-3 deal that is winnable until one
// waste card is put on the wrong pile. The worker's answer is awaited with `question`, which runs
// no frame, so the game time at which the message shows is the same on any machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"
#include "tests/app/ScreenCompare.h"

using TestSupport::FreshDir;
using TestSupport::GameRun;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

const char* kDeck =
    "48,23,40,50,37,11,16,28,46,20,38,45,18,42,7,26,47,43,39,14,21,9,1,3,41,34,15,4,30,10,13,35,36,33,44,0,27,"
    "32,5,8,51,31,19,12,2,49,29,22,25,6,17,24";
// Winnable after these: the jack of spades onto pile 0, the ace of diamonds from the second triple
// to a foundation.
const char* kToWinnable = "move T:4-4-0\nsettle\nstock\nsettle\nstock\nsettle\nmove T:11-0-7\nsettle\n";
// The two of hearts from the waste onto pile 1: no way to win from there.
const char* kLosingMove = "move T:11-0-1\n";

std::filesystem::path Folder(const std::string& name, bool on) {
    auto dir = FreshDir(name);
    Json values = {{"Player_PlayTime", 1}, {"Setting_Difficulty", 3}};
    if (!on) values["Setting_WinnableNotice"] = 0;
    std::ofstream(dir / "prefs.json") << Json{{"format", 1}, {"values", values}}.dump();
    return dir;
}

std::string Start() { return std::string("settle\ndeck ") + kDeck + "\nnewgame\nsettle\n"; }

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

TEST(WinnableScenario, ALosingMoveIsToldAndUndoneToTheExactLastWinnableTable) {
    auto dir = Folder("winnable-lost", true);
    std::string script = Start() + "question\ndump\n" + kToWinnable + "question\ndump\n" + kLosingMove;
    // The message is there two frames after the move, before any wait.
    script += "question\ndump\nwait 1\nhint\nsettle\ndump\n";
    script += "press UINoMoreMove.winnableButton\nsettle\nquestion\ndump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 5u);
    const Json& dealt = run.dumps[0];
    const Json& winnable = run.dumps[1];
    const Json& lost = run.dumps[2];
    const Json& dialog = run.dumps[3];
    const Json& back = run.dumps[4];

    EXPECT_EQ(dealt["winnable"]["state"], "winnable");
    EXPECT_EQ(winnable["winnable"]["state"], "winnable");
    EXPECT_EQ(winnable["winnable"]["undos"], -1);
    EXPECT_EQ(winnable["toast"], nullptr);

    EXPECT_EQ(lost["winnable"]["state"], "lost");
    EXPECT_EQ(lost["winnable"]["undos"], 1);
    EXPECT_EQ(lost["toast"], "This game can no longer be won.");
    EXPECT_EQ(lost["records"].get<int>(), winnable["records"].get<int>() + 1);

    // A hint in a lost game opens the dialog with the way back instead of pointing on.
    EXPECT_TRUE(dialog["winnable"]["dialogOffersUndo"]);
    EXPECT_NE(dialog["noMoreMove"], nullptr);

    // Back at the table the last winnable position had, card for card and face for face.
    EXPECT_EQ(back["stacks"], winnable["stacks"]);
    EXPECT_EQ(back["records"], winnable["records"]);
    EXPECT_EQ(back["winnable"]["state"], "winnable");
    // The usual undo: the move's 5 points back and 5 for the undo itself, one step counted.
    EXPECT_EQ(back["score"].get<int>(), lost["score"].get<int>() - 10);
    EXPECT_EQ(back["step"].get<int>(), lost["step"].get<int>() + 1);
    // Going back asked nothing new: the answers of the history still hold.
    EXPECT_EQ(back["winnable"]["asked"], lost["winnable"]["asked"]);
}

TEST(WinnableScenario, AQuickPlayerStillGetsTheLastWinnableMoveNotAnOlderOne) {
    // No answer is awaited between the moves, so the questions of the positions on the way may be cut
    // short; once the table is lost the watch asks them again, newest first.
    auto dir = Folder("winnable-quick", true);
    std::string script = Start() + kToWinnable + kLosingMove;
    for (int i = 0; i < 6; ++i) script += "question\n";
    script += "dump\nquit\n";
    GameRun run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 1u);
    const Json& d = run.dumps[0]["winnable"];
    EXPECT_EQ(d["state"], "lost");
    EXPECT_EQ(d["undos"], 1);
    EXPECT_EQ(d["entries"][4]["verdict"], "winnable");
    EXPECT_EQ(run.dumps[0]["toast"], "This game can no longer be won.");
}

TEST(WinnableScenario, WithTheSettingOffNothingIsAskedOrTold) {
    // Off from the start, and switched off in the options in the middle of a game.
    for (bool fromOptions : {false, true}) {
        SCOPED_TRACE(fromOptions ? "switched off in the options" : "off from the start");
        auto dir = Folder(fromOptions ? "winnable-off-options" : "winnable-off", fromOptions);
        std::string script = Start() + "question\n";
        if (fromOptions) script += "show UIOption\nsettle\npress UIOption.winnableOffToggle\nsettle\nback\nsettle\n";
        script += std::string("dump\n") + kToWinnable + kLosingMove + "question\nwait 1\ndump\nquit\n";
        GameRun run = RunGame(dir, script);
        ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
        ASSERT_EQ(run.dumps.size(), 2u);
        for (const Json& d : run.dumps) {
            EXPECT_EQ(d["winnable"]["state"], "off");
            EXPECT_TRUE(d["winnable"]["entries"].empty());
        }
        EXPECT_EQ(run.dumps[1]["winnable"]["asked"], run.dumps[0]["winnable"]["asked"]);
        EXPECT_EQ(run.dumps[0]["winnable"]["asked"], fromOptions ? 1 : 0);
        EXPECT_EQ(run.dumps[1]["toast"], nullptr);
    }
}

TEST(WinnableScenario, AResumedGameIsAskedAgainAndClaimsNoWayBackItDoesNotKnow) {
    auto dir = Folder("winnable-resume", true);
    GameRun first = RunGame(dir, Start() + kToWinnable + kLosingMove + "settle\nkill\n");
    ASSERT_EQ(first.dumps.size(), 0u);
    GameRun run = RunGame(dir, "settle\nquestion\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 1u);
    const Json& d = run.dumps[0];
    EXPECT_EQ(d["winnable"]["state"], "lost");
    // No winnable position of this history is known after the restart: nothing is offered.
    EXPECT_EQ(d["winnable"]["undos"], -1);
    EXPECT_EQ(d["toast"], nullptr);
}

// The message over the table and the dialog with its button, in both orientations, against their
// references (SOL_UPDATE_SCREENSHOTS=1 rewrites them).
void CheckShot(const std::filesystem::path& shot) {
    namespace fs = std::filesystem;
    TestSupport::RgbaImage render;
    ASSERT_TRUE(Eng::ReadPngRgba(shot.string(), render.px, render.w, render.h)) << shot;
    const fs::path ref = fs::path(SOL_TEST_DATA_DIR) / "screens" / shot.filename();
    TestSupport::RgbaImage small = TestSupport::HalfSize(render);
    const char* update = std::getenv("SOL_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
        EXPECT_TRUE(Eng::WritePngRgba(ref.string(), small.px, small.w, small.h)) << ref;
        std::cout << "[ reference  ] " << ref.string() << std::endl;
        return;
    }
    TestSupport::RgbaImage want;
    ASSERT_TRUE(Eng::ReadPngRgba(ref.string(), want.px, want.w, want.h)) << "no reference " << ref;
    const TestSupport::ScreenTolerance tolerance;
    TestSupport::ScreenDiff diff = TestSupport::CompareScreens(small, want, tolerance);
    ASSERT_FALSE(diff.sizeMismatch) << shot;
    EXPECT_TRUE(diff.Passes(tolerance)) << shot.filename().string() << " differs from its reference: "
                                        << TestSupport::Describe(diff);
}

TEST(WinnableScenario, TheMessageAndItsButtonOnScreen) {
    for (const char* orientation : {"portrait", "landscape"}) {
        SCOPED_TRACE(orientation);
        const bool landscape = std::string(orientation) == "landscape";
        auto dir = TestSupport::FolderAfterFirstRun(
            std::string("winnable-shots-") + orientation,
            std::string("pref Player_PlayTime 1\npref Setting_Difficulty 3\npref Setting_Orientation ") +
                (landscape ? "1" : "0") + "\n");
        const std::string toast = (dir / (std::string("winnable_toast_") + orientation + ".png")).string();
        const std::string dialog = (dir / (std::string("winnable_dialog_") + orientation + ".png")).string();
        std::string script = Start() + kToWinnable + "question\n" + kLosingMove + "question\n";
        script += "wait 0.5\nscreenshot " + toast + "\ndump\nwait 3\nhint\nsettle\nscreenshot " + dialog + "\ndump\nquit\n";
        GameRun run = RunGame(dir, script, landscape ? TestSupport::SizeArgs(1280, 720) : TestSupport::SizeArgs(720, 1280));
        ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
        ASSERT_EQ(run.dumps.size(), 2u);
        EXPECT_EQ(run.dumps[0]["toast"], "This game can no longer be won.");
        EXPECT_TRUE(run.dumps[1]["winnable"]["dialogOffersUndo"]);
        CheckShot(toast);
        CheckShot(dialog);
    }
}

}  // namespace
