// The running game around the table: the win flow with the player's records and the win dialog,
// a lost game counted when a deal replaces it, the dead-end check and its once-per-game rule, the
// magic wand, the back key, the orientation rules and tracker, and the remote maximum.
#include <numeric>
#include <random>

#include "data/DataGameScore.h"
#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/core/Broadcaster.h"
#include "play/GameSaveHelper.h"
#include "play/QuTools.h"
#include "tests/play/running_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UIOption.h"

namespace play_test {
namespace {

// The same seed gives the same deck on one standard library, but std::shuffle may order it
// differently on another, so tests should not count on where a particular card lies.
std::vector<int32_t> Deck(unsigned seed) {
    std::vector<int32_t> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    return deck;
}

// Builds one difficulty's stored record. The fixed bests of 500 steps and 9999 seconds are poor
// enough for the win below to beat them, and the streak of 0 and total of 1000 give it a known
// base to add to.
std::string SuitJson(int difficulty, int played, int won, int best) {
    return "{\"difficulty\":" + std::to_string(difficulty) + ",\"gamePlayed\":" + std::to_string(played) +
           ",\"gameWin\":" + std::to_string(won) +
           ",\"winningStreak\":0,\"lastGameResult\":true,\"bestSteps\":500,\"bestScore\":" + std::to_string(best) +
           ",\"bestTime\":9999,\"totalScore\":1000}";
}

// Every card on a foundation but the king of diamonds, which lies on pile 0.
const std::vector<std::pair<int, std::string>> kOneMoveFromWin = {
    {7, SuitRun('S', 13)}, {8, SuitRun('H', 13)}, {9, SuitRun('C', 13)}, {10, SuitRun('D', 12)}, {0, "KD"}};

// ---- the win flow ----

struct WinCase {
    int bestBefore;   // best score of draw-1 before the game
    int todayBefore;  // today's best before the game
};

class WinFlowTest : public RunningTest, public ::testing::WithParamInterface<WinCase> {};

// Wins with one tap and follows the result into the dialog, the statistics, today's list and the
// store. The two cases cross the bests: with 1 and 100000 the game sets the record but not today's
// best, with 100000 and 1 the other way round, so mixing up the two values fails in either case.
TEST_P(WinFlowTest, RecordsTheWinAndOpensTheDialogWithTheBestsThisGameIncluded) {
    const WinCase& c = GetParam();
    Kz::KzPlayerPrefs::SetString(PrefsKey::Player_Statistics,
                                 "{\"1\":" + SuitJson(1, 4, 2, c.bestBefore) + ",\"3\":" + SuitJson(3, 9, 5, 700) + "}");
    // The entry carries today's key, as only then does it count among today's games beside the one
    // about to be won.
    Kz::KzPlayerPrefs::SetString(PrefsKey::Player_GameToday,
                                 "[{\"score\":" + std::to_string(c.todayBefore) + ",\"step\":90,\"time\":300,\"day\":\"" +
                                     DataGameScore::DayKey(QuTools::Now()) + "\"}]");
    Boot();
    // Subscribed before the winning tap, so that the message sent by the win is caught.
    auto menuState = Listen(MsgType::UI_Menu_State);
    SetTable(kOneMoveFromWin);
    // Puts the game at 120 steps and 75 seconds, which the checks below see as 121 steps after the
    // tap and as "01:15".
    Score()->Init(40, 120, 75);

    Tap(C("KD"));
    Settle();
    Frames(5);

    ASSERT_TRUE(Logic()->IsWin());
    // The final score is read back instead of written as a number, so the checks hold whatever
    // points the last move brings.
    const int score = Score()->GetScore();
    const int steps = Score()->GetStep();
    EXPECT_EQ(steps, 121);
    EXPECT_FALSE(controller_->IsTimerRunning());
    // Exactly one message with the value false; a repeated one would fail too.
    EXPECT_EQ(menuState->payloads, std::vector<bool>{false});
    for (Card* card : ShareData::Cards()) EXPECT_TRUE(card->IsHidden()) << card->Id;

    UIGameComplete* dialog = OpenView<UIGameComplete>();
    ASSERT_NE(dialog, nullptr);
    const UDGameScore* d = dialog->DataAs<UDGameScore>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->score, score);
    EXPECT_EQ(d->steps, steps);
    EXPECT_EQ(d->time, "01:15");
    // The best must already include this game, so the win has to be recorded before the dialog's
    // data is put together.
    EXPECT_EQ(d->record, std::max(c.bestBefore, score));
    EXPECT_EQ(d->today, std::max(c.todayBefore, score));
    EXPECT_EQ(d->difficulty, 1);
    EXPECT_EQ(d->type, GameType::Normal);
    // Wins are summed over both difficulties: draw-1 goes from 2 to 3, and draw-3 adds its 5.
    EXPECT_EQ(d->totalWin, 3 + 5);

    DataStatistics& stats = PlayerManager::Instance().GetDataStatistics();
    const SuitStatistics& s = *stats.Get(1);
    EXPECT_EQ(s.gamePlayed, 5);
    EXPECT_EQ(s.gameWin, 3);
    EXPECT_EQ(s.winningStreak, 1);
    EXPECT_TRUE(s.lastGameResult);
    EXPECT_EQ(s.bestSteps, 121);
    EXPECT_EQ(s.bestTime, 75);
    EXPECT_EQ(s.bestScore, std::max(c.bestBefore, score));
    EXPECT_EQ(s.totalScore, 1000 + score);
    EXPECT_EQ(stats.Get(3)->gamePlayed, 9) << "the other difficulty is untouched";
    auto today = PlayerManager::Instance().GetDataGameResult().GetTodayGameScores();
    // The stored entry and the new one, with the higher score first.
    ASSERT_EQ(today.size(), 2u);
    EXPECT_EQ(today[0].score, std::max(c.todayBefore, score));

    // A won game is stored as finished, and what the dialog showed is on disk.
    EXPECT_EQ(GameSaveHelper::GetGameState(), static_cast<int>(GameState::Complete));
    // Reads the stored text and not the manager's memory. Only the draw-1 record can hold a 3
    // here, as the other one has 5 wins.
    EXPECT_NE(Kz::KzPlayerPrefs::GetString(PrefsKey::Player_Statistics).find("\"gameWin\":3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Bests, WinFlowTest,
                         ::testing::Values(WinCase{1, 100000},    // beats the best, not today's
                                           WinCase{100000, 1}));  // beats today's, not the best

// ---- a replaced game counts as lost ----

enum class Before { Playing, UnStart, Won, Replayed };

class AbandonTest : public RunningTest, public ::testing::WithParamInterface<std::pair<Before, int>> {};

// Deals twice and compares the statistics around the second deal; the number in each parameter is
// how many lost games that deal must add.
TEST_P(AbandonTest, ANewDealCountsTheGameItReplaces) {
    auto [before, lost] = GetParam();
    Boot();
    DataStatistics& stats = PlayerManager::Instance().GetDataStatistics();
    // Gives the test a game of its own to replace. Whatever this deal counts for the game Boot()
    // started falls before the baseline is taken.
    DealDeck(Deck(5));
    switch (before) {
        case Before::Playing:
            break;
        case Before::UnStart:
            // Forces the state by hand, so that the next deal finds no started game to count.
            Logic()->SetGameState(GameState::UnStart);
            break;
        case Before::Won:
            SetTable(kOneMoveFromWin);
            Tap(C("KD"));
            Settle();
            // The win has been counted already, so the deal after it must add nothing. The dialog
            // is closed and given time to go before that deal.
            ui_->Close();
            Frames(60);
            break;
        case Before::Replayed: {
            // A replay leaves the count alone, yet the replayed game is in progress again, so the
            // deal that follows it does count a loss.
            const int played = stats.Get(1)->gamePlayed;
            Post(MsgType::UI_Menu_Replay);
            Settle();
            EXPECT_EQ(stats.Get(1)->gamePlayed, played) << "a replay is not a loss";
            break;
        }
    }
    // A copy, not a reference: the next deal changes the live record, and the comparison needs the
    // values from before.
    const SuitStatistics s = *stats.Get(1);
    DealDeck(Deck(6));
    EXPECT_EQ(stats.Get(1)->gamePlayed, s.gamePlayed + lost);
    EXPECT_EQ(stats.Get(1)->gameWin, s.gameWin);
    // Checked only after a loss, since in the other cases the deal leaves the result of an earlier
    // game in place.
    if (lost) {
        EXPECT_FALSE(stats.Get(1)->lastGameResult);
    }
    EXPECT_EQ(Logic()->GetGameState(), GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(States, AbandonTest,
                         ::testing::Values(std::pair{Before::Playing, 1}, std::pair{Before::UnStart, 0},
                                           std::pair{Before::Won, 0}, std::pair{Before::Replayed, 1}));

// ---- dead end ----

// Two moves left (2D onto 3C, 3H onto 4S), then nothing: no stock, no waste, an ace face down.
const std::vector<std::pair<int, std::string>> kTwoMovesFromDeadEnd = {
    {0, "AS? 7H"}, {1, "3C"}, {2, "2D"}, {3, "4S"}, {4, "3H"}, {5, "9C"}, {6, "JH"}};

struct DeadEndCase {
    std::string remoteMax;  // "nomoremove_max", empty for none
    int openings;           // dialogs over two dead ends of one game
};

class DeadEndTest : public RunningTest, public ::testing::WithParamInterface<DeadEndCase> {};

// Reaches a dead end, takes the last move back and reaches it again, all in one game, then
// compares the number of dialogs with what the remote value allows.
TEST_P(DeadEndTest, TheDialogOpensAsOftenAsTheRemoteMaximumAllows) {
    const DeadEndCase& c = GetParam();
    // The lambda holds its own copy of the case and answers just this one key; other keys get
    // their fallback, as if no remote value were set.
    Kit().remoteString = [c](const std::string& key, const std::string& fallback) {
        return key == GameManager::REMOTE_NOMOREMOVE_MAX ? c.remoteMax : fallback;
    };
    Boot();
    // The game takes the remote value over on this message, so the hook must be in place before it
    // is sent.
    Kz::Broadcaster::Broadcast("MESSAGE_ADCONFIG_READY");
    SetTable(kTwoMovesFromDeadEnd);
    // Clears the lines of the start and the set-up, so the search at the end covers only the two
    // dead ends.
    Eng::Log::TakeCaptured();

    int openings = 0;
    UDNoMoreMove shown;
    for (int i = 0; i < 2; ++i) {
        bool firstTime = i == 0;
        if (firstTime) {
            Tap(C("2D"));
            Settle();
            ASSERT_EQ(NoMoreMoveDialog(), nullptr) << "a move was still possible";
        } else {
            // Takes back 3H onto 4S, so the tap below makes the same last move and brings the
            // second dead end without a new deal.
            Post(MsgType::UI_Menu_Undo);
            Settle();
        }
        Tap(C("3H"));
        Settle();
        Frames(2);
        if (UINoMoreMove* dialog = NoMoreMoveDialog()) {
            ++openings;
            // Copied out before the dialog closes, because the checks after the loop still need
            // its data.
            shown = *dialog->DataAs<UDNoMoreMove>();
            ui_->Close();
            // Lets the closed dialog disappear, so that it neither blocks the undo nor is counted
            // again in the next round.
            Frames(60);
        }
    }
    EXPECT_EQ(openings, c.openings);
    // Counts the dialogs shown and not the dead ends: with a maximum of 0 it stays 0 although two
    // were reached.
    EXPECT_EQ(Logic()->showNoMoreMoveCount, c.openings);
    if (openings > 0) {
        EXPECT_EQ(shown.style, UINoMoreMove::StyleNoMoreMove);
        EXPECT_TRUE(shown.canUseMagicWand) << "the face-down ace fits a foundation";
    }
    if (openings < 2) {
        // The line says that the hint about having no valid move is given once per game. It is
        // logged when a dead end passes without a dialog, so it is missing only when both opened
        // one.
        EXPECT_TRUE(Logged("每局只提示一次没有有效移动"));
    }

    // The count belongs to the game: a new deal starts it again.
    DealDeck(Deck(9));
    EXPECT_EQ(Logic()->showNoMoreMoveCount, 0);
}

// No value and text that is no number both leave the built-in maximum of one dialog, while "0" is
// a valid number and turns the dialog off.
INSTANTIATE_TEST_SUITE_P(RemoteMaximum, DeadEndTest,
                         ::testing::Values(DeadEndCase{"", 1}, DeadEndCase{"2", 2}, DeadEndCase{"0", 0},
                                           DeadEndCase{"lots", 1}));

// The same two moves as above, with one king added to the stock. They empty piles 2 and 4, where a
// king may go, so a move remains although the king still lies face down.
TEST_F(RunningTest, NoDeadEndWhileTheStockHoldsACardThatFits) {
    Boot();
    // Works on a copy, since the shared table is const and serves the dead-end test as well.
    auto piles = kTwoMovesFromDeadEnd;
    piles.push_back({14, "KD?"});  // for the pile the two moves empty
    SetTable(piles);
    Tap(C("2D"));
    Settle();
    Tap(C("3H"));
    Settle();
    Frames(2);
    EXPECT_EQ(NoMoreMoveDialog(), nullptr);
    EXPECT_EQ(Logic()->showNoMoreMoveCount, 0);
}

// ---- the magic wand after a video ----

TEST_F(RunningTest, MagicWandWithoutAMoveTellsThePlayer) {
    Boot();
    std::vector<GameType> reported;
    // Notes each use the game reports to the kit, so the test can tell a wand that worked from one
    // that failed.
    Kit().useMagicWand = [&](GameType t) { reported.push_back(t); };

    // No game: ignored.
    Post(MsgType::UI_MagicWand_VideoUse);
    Frames(2);
    EXPECT_EQ(OpenView<UIToast>(), nullptr);

    // Neither card fits on the other or on a foundation, and no face-down card is left for the
    // wand to fetch.
    SetTable({{0, "7H"}, {1, "9C"}});
    Post(MsgType::UI_MagicWand_VideoUse);
    Frames(2);
    UIToast* toast = OpenView<UIToast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->ShownText(), I18NManager::Instance().Localize("menu.magic_fail"));
    // Guards the comparison above, which two empty strings would also pass if the text were
    // missing.
    EXPECT_FALSE(toast->ShownText().empty());
    // A wand that finds no move must not be reported as used.
    EXPECT_TRUE(reported.empty());

    SetTable({{0, "AS? 7H"}, {1, "9C"}});
    Post(MsgType::UI_MagicWand_VideoUse);
    Frames(2);
    // Looked at before Settle(), as the flag holds only while the card is moving.
    EXPECT_TRUE(controller_->IsUpdateGamePlay()) << "the wand is on its way";
    EXPECT_EQ(reported, std::vector<GameType>{GameType::Normal});
    Settle();
    // The wand takes the ace from under the 7H and puts it on the first foundation, stack 7.
    EXPECT_EQ(Dump(7), "AS");
}

// ---- back key ----

TEST_F(RunningTest, BackKeyClosesScreensInOrderThenSavesAndAsksTheKitsQuitPrompt) {
    // Each press may close one thing only, so the test presses four times and checks after each
    // what is left: the ad dialog, the option screen, the start-game box, and at last the save
    // with the quit prompt.
    Boot();
    SetTable({{0, "5S AH"}});
    // SetTable() is given only piles, so the deal list that belongs to a saved game is filled in
    // by hand.
    Logic()->randoms = ShareData::GetCardDataList();
    bool selfAdOpen = true;
    // Returns whether the dialog was open and closes it in the same call. The first press gets
    // true and stops there; later presses get false and go on to the screens.
    Kit().closeSelfAdDialog = [&] {
        bool was = selfAdOpen;
        selfAdOpen = false;
        return was;
    };

    ui_->Show<UIOption>();
    ui_->Show<UIStartGameBox>();
    // Lets both screens finish opening before the first key press.
    Frames(30);
    PressBack();  // the self-promotion dialog
    Frames(40);
    EXPECT_NE(OpenView<UIOption>(), nullptr);
    EXPECT_NE(OpenView<UIStartGameBox>(), nullptr);

    PressBack();  // the topmost screen of the stack
    Frames(40);
    EXPECT_EQ(OpenView<UIOption>(), nullptr);
    EXPECT_NE(OpenView<UIStartGameBox>(), nullptr);

    PressBack();  // then the start-game box
    Frames(40);
    EXPECT_EQ(OpenView<UIStartGameBox>(), nullptr);
    EXPECT_FALSE(engine_->QuitRequested());
    EXPECT_EQ(GameSaveHelper::GetGameState(), 0) << "nothing saved yet";

    PressBack();  // nothing open: save, then the kit's quit prompt
    EXPECT_EQ(GameSaveHelper::GetGameState(), static_cast<int>(GameState::Playing));
    // The first pile as card ids, bottom card first. Ids run through 13 spades and then the
    // hearts, so 5S is 4 and AH is 13.
    EXPECT_EQ(Kz::KzPlayerPrefs::GetString(PrefsKey::GameData_Stacks).substr(0, 9), "[[4,13],[");
    EXPECT_TRUE(Kz::AdLogicManager::Instance().IsQuitOpen());
    EXPECT_FALSE(engine_->QuitRequested()) << "the prompt's Exit decides";
}

// With no prompt to ask the player, the key itself requests the quit, but the game must have been
// stored by then.
TEST_F(RunningTest, BackKeyWithoutAQuitPromptQuitsAfterSaving) {
    Boot();
    SetTable({{0, "5S AH"}});
    Logic()->randoms = ShareData::GetCardDataList();
    // An empty hook stands for a kit that has no quit prompt.
    Kit().showQuit = nullptr;
    PressBack();
    EXPECT_EQ(GameSaveHelper::GetGameState(), static_cast<int>(GameState::Playing));
    EXPECT_TRUE(engine_->QuitRequested());
}

// The kit's prompt is asked exactly once, and the game does not request a quit by itself, as that
// is left to the prompt.
TEST_F(RunningTest, BackKeyShowsTheKitsQuitPromptWhenThereIsOne) {
    Boot();
    int prompts = 0;
    Kit().showQuit = [&] { ++prompts; };
    PressBack();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(engine_->QuitRequested());
}

// ---- orientation ----

class OrientationTest : public RunningTest {
protected:
    // Checks the manager's flag, both canvases and the view manager together, because a change
    // that reaches only some of them would leave the table and the screens laid out differently.
    void ExpectLayout(bool landscape) {
        EXPECT_EQ(manager_->myOrientation, landscape ? MyOrientation::Landscape : MyOrientation::Portrait);
        EXPECT_EQ(canvas_->ReferenceResolution(), landscape ? Eng::Vec2(1280, 720) : Eng::Vec2(720, 1280));
        EXPECT_EQ(uiCanvas_->ReferenceResolution(), landscape ? Eng::Vec2(1280, 720) : Eng::Vec2(720, 1280));
        EXPECT_EQ(ui_->isLandscape, landscape);
        // The stock lies at the top in portrait and at the right edge in landscape.
        Eng::RectF stock = S(14)->node().ScreenRect();
        // The limits are shares of the screen's size and not pixels, so the check doesn't depend
        // on the exact layout numbers.
        const Eng::Screen& screen = engine_->GetScreen();
        if (landscape)
            EXPECT_GT(stock.x, screen.Width() * 0.6f);
        else
            EXPECT_LT(stock.y, screen.Height() * 0.3f);
    }
    void Turn(Eng::DeviceOrientation o) {
        engine_->GetScreen().SetDeviceOrientation(o);
        Frames(15);  // a few polls and the layout's fixed steps
    }
    Eng::ScreenOrientation ScreenNow() const { return engine_->GetScreen().Orientation(); }
};

// Goes from Landscape through Auto to Portrait. The screen's lock changes with the message itself,
// while the layout is checked only after a few frames.
TEST_F(OrientationTest, SettingLocksTheScreenAndLaysTheTableOut) {
    Boot();
    SetTable({{0, "5S AH"}, {14, "KD?"}});
    // This message carries no data and must be ignored; the next one shows that the handler still
    // works afterwards.
    Post(MsgType::UI_Setting_Orientation_Changed);  // no name: nothing
    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, std::string("Landscape"));
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeLeft) << "locked at once";
    Frames(6);
    ExpectLayout(true);
    EXPECT_EQ(DumpAll(), "0: 5S AH | 14: KD?") << "the cards stay where they are";

    // The device has not turned, so choosing Auto alone must leave both the screen and the layout
    // as they were.
    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, std::string("Auto"));
    Frames(6);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeLeft) << "Auto waits for the device";
    ExpectLayout(true);

    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, std::string("Portrait"));
    Frames(6);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::Portrait);
    ExpectLayout(false);
}

// Under the portrait setting the screen may turn upside down, as that keeps the layout. The
// landscape turn after it is ignored, so the screen stays upside down and does not return to
// upright.
TEST_F(OrientationTest, FixedSettingOnlyFlipsWithinItsKind) {
    Boot();
    Turn(Eng::DeviceOrientation::PortraitUpsideDown);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::PortraitUpsideDown);
    Turn(Eng::DeviceOrientation::LandscapeRight);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::PortraitUpsideDown);
    ExpectLayout(false);
}

TEST_F(OrientationTest, AutoFollowsTheDeviceFromItsFirstTurn) {
    // The value 2 is the Auto setting; it is stored before Boot() so that the start already runs
    // under it.
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Orientation, 2);
    // The device is held landscape-right when the tracker starts.
    engine_->GetScreen().SetDeviceOrientation(Eng::DeviceOrientation::LandscapeRight);
    host_->AddComponent<DeviceOrientationChange>();
    Boot();
    Frames(30);
    // Start-up takes the landscape kind from the device but not its side: the device is held
    // right, yet the screen is left until a turn is reported.
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeLeft);
    ExpectLayout(true);

    // Lying flat says nothing about the layout, so the screen keeps its last orientation.
    Turn(Eng::DeviceOrientation::FaceUp);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeLeft);
    Turn(Eng::DeviceOrientation::Portrait);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::Portrait);
    ExpectLayout(false);
    // The same position as at the start, but now reached by a turn, so the screen follows to the
    // right-hand side.
    Turn(Eng::DeviceOrientation::LandscapeRight);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeRight);
    ExpectLayout(true);

    // Not while the table plays by itself.
    Game()->isAutoPlay = true;
    // The device turns for real here, so only the auto-play flag can hold the screen back.
    Turn(Eng::DeviceOrientation::Portrait);
    EXPECT_EQ(ScreenNow(), Eng::ScreenOrientation::LandscapeRight);
    Game()->isAutoPlay = false;
}

TEST_F(OrientationTest, LeftHandSettingMirrorsTheLayout) {
    Boot();
    // Read before the setting changes, because the rectangle moves with the layout. The check at
    // the end needs it to show that the stock began on the other side.
    const float stockX = S(14)->node().ScreenRect().x;
    SettingManager::Instance().SetLeftHand(true);
    // The setter and the message go together: the message is what tells the running table to lay
    // itself out again.
    Post(MsgType::UI_Setting_LeftHand_Changed);
    Frames(6);
    EXPECT_LT(S(14)->node().ScreenRect().x, engine_->GetScreen().Width() / 2.0f);
    EXPECT_GT(stockX, engine_->GetScreen().Width() / 2.0f);
}

// Turns and size changes are counted apart, so the test shows that each is reported once and that
// neither sets off the other.
TEST_F(PlayTest, TrackerReportsUprightTurnsAndSizeChangesOnce) {
    auto* tracker = host_->GetComponent<DeviceOrientationChange>();
    ASSERT_NE(tracker, nullptr);
    int turns = 0, sizes = 0;
    tracker->OnOrientationChange.Add([&] { ++turns; });
    tracker->OnResolutionChange.Add([&] { ++sizes; });
    Frames(20);
    Eng::Screen& screen = engine_->GetScreen();

    // Portrait to FaceUp and back to Portrait is no turn, since the last upright orientation is
    // the same before and after.
    screen.SetDeviceOrientation(Eng::DeviceOrientation::FaceUp);
    EXPECT_FALSE(DeviceOrientationChange::TurnPending());
    Frames(30);
    screen.SetDeviceOrientation(Eng::DeviceOrientation::Portrait);
    Frames(30);
    EXPECT_EQ(turns, 0) << "lying flat keeps the last upright orientation";

    screen.SetDeviceOrientation(Eng::DeviceOrientation::LandscapeRight);
    EXPECT_TRUE(DeviceOrientationChange::TurnPending()) << "the script's settle waits for it";
    Frames(10);  // 0.15 s and a frame
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(DeviceOrientationChange::TurnPending());
    EXPECT_EQ(DeviceOrientationChange::Orientation(), Eng::DeviceOrientation::LandscapeRight);
    // Many more frames with the device held still must not report the same turn again.
    Frames(60);
    EXPECT_EQ(turns, 1);

    screen.SetSize(800, 1280);
    Frames(10);
    // This is the first size change of the whole test, so the turn above raised none; the turn
    // count in turn stays at 1.
    EXPECT_EQ(sizes, 1);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(tracker->resolution, Eng::Vec2(800, 1280));
}

// ---- safe area ----

struct InsetCase {
    // The stored orientation setting: 0 for portrait and 1 for landscape.
    int orientation;
    // The part of the screen that stays free, as x, y, width and height in pixels.
    Eng::RectF safe;
    TableInsets expected;
    bool notch;
};

class SafeAreaTest : public PlayTest, public ::testing::WithParamInterface<InsetCase> {};

TEST_P(SafeAreaTest, ACutOutInsetsTheTable) {
    const InsetCase& c = GetParam();
    // The setting and the safe area must both be in place before StartGame(), because the insets
    // are measured during start-up.
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Orientation, c.orientation);
    engine_->GetScreen().SetSimulatedSafeArea(c.safe);
    StartGame();
    TableInsets got = manager_->GetGameTableRectOffset();
    // Ties the four sides together, so one comparison covers them and a failure shows them side by
    // side.
    EXPECT_EQ(std::tie(got.left, got.right, got.top, got.bottom),
              std::tie(c.expected.left, c.expected.right, c.expected.top, c.expected.bottom));
    EXPECT_EQ(ShareData::Get().HasNotch, c.notch);
}

// In portrait the 80 pixels cut off at the top give a top inset of 60. In landscape a cut on the
// left alone gives 50 on both sides, which keeps the table centred. A safe area as large as the
// screen means no notch and no insets.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaTest,
    ::testing::Values(InsetCase{0, {0, 80, 720, 1200}, {0, 0, 60, 0}, true},
                      InsetCase{0, {0, 0, 720, 1280}, {0, 0, 0, 0}, false},
                      // Start-up turns the frame to 1280 x 720 before it measures.
                      InsetCase{1, {80, 0, 1200, 720}, {50, 50, 0, 0}, true},
                      InsetCase{1, {0, 0, 1280, 720}, {0, 0, 0, 0}, false}));

// ---- remote maximum ----

TEST_F(RunningTest, RemoteMaximumTakesOnlyWholeNumbers) {
    Boot();
    std::string remote;
    // Captures the text by reference, so each round of the loop hands out its new value through
    // the same hook.
    Kit().remoteString = [&](const std::string&, const std::string&) { return remote; };
    // The order of the rows matters. " 2 " sets 2 after its spaces are ignored, and the three bad
    // values after it must keep that 2; falling back to the built-in 1 would fail. The final "0"
    // shows that zero is taken as a number and not as a missing value.
    for (auto [value, expected] : {std::pair{"3", 3}, std::pair{" 2 ", 2}, std::pair{"", 2}, std::pair{"1.5", 2},
                                   std::pair{"many", 2}, std::pair{"0", 0}}) {
        remote = value;
        Kz::Broadcaster::Broadcast("MESSAGE_ADCONFIG_READY");
        EXPECT_EQ(manager_->Remote_ShowNoMoreMoveMaxCount, expected) << '"' << value << '"';
        // The value in force is logged even when the new text was rejected. Logged() also empties
        // the captured lines, so each round finds only its own.
        EXPECT_TRUE(Logged("Remote_ShowNoMoreMoveMaxCount:" + std::to_string(expected)));
    }
}

}  // namespace
}  // namespace play_test
