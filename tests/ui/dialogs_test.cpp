// The start box, the win dialog and the no-more-moves dialog: what each button posts, when each
// dialog counts as closed, and the states that enable or disable their buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/MsgType.h"
#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "table/SoundRes.h"
#include "table/KitSeam.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UIGameComplete.h"
#include "ui/UIToast.h"
#include "ui/UINoMoreMove.h"
#include "table/RecordList.h"
#include "ui/UIStartGameBox.h"

namespace ScreenTest {
namespace {

using Quen::GameState;
using Quen::GameType;
using Quen::MsgType;
using Quen::UIGameComplete;
using Quen::UINoMoreMove;
using Quen::UIStartGameBox;
using Strings = std::vector<std::string>;

// The start box reads the game state when it opens, so these tests set the state first, open the
// box, and judge it by the messages heard and by whether the view still counts as open.
class StartBoxTest : public ScreenFixture {
protected:
    // The state is written before Show because the tests expect the replay button to be decided
    // from it at opening. The 0.3 s step then gives the box time to open before a test taps it.
    UIStartGameBox* Open(GameState state) {
        logic_->state = state;
        ui_->Show("UIStartGameBox");
        StepSeconds(0.3f);
        return View<UIStartGameBox>();
    }
};

TEST_F(StartBoxTest, EachChoicePostsOnceAndTheBoxStaysOpenForItsCloseWait) {
    struct Case {
        const char* name;
        // The table is built before any box is open, so a case can't hold a button pointer. It
        // names the member instead, and each pass resolves it against the box it has just opened.
        Eng::Button* UIStartGameBox::*button;
        Strings posted;
    };
    const Case cases[] = {
        {"new game", &UIStartGameBox::newGameButton, {MsgType::UI_Menu_NewGame}},
        {"replay", &UIStartGameBox::replayButton, {MsgType::UI_Menu_Replay}},
        {"winning deal", &UIStartGameBox::winningDealButton, {MsgType::UI_Menu_NewWinableGame}},
        {"daily", &UIStartGameBox::dailyButton, {}},
    };
    // One list serves all passes, so it is cleared at the start of each. For the daily button an
    // empty list means only that none of these three messages was posted; that button must still
    // close the box.
    Strings& heard = Listen({MsgType::UI_Menu_NewGame, MsgType::UI_Menu_Replay, MsgType::UI_Menu_NewWinableGame});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        UIStartGameBox* box = Open(GameState::Playing);
        ASSERT_NE(box, nullptr);
        Eng::Button* button = box->*c.button;
        Tap(button);
        button->Press();  // a second tap while the box closes
        // The whole list is compared, so a second post from the repeated press would make two
        // entries and fail just as a wrong message would.
        EXPECT_EQ(heard, c.posted);
        // These two steps bracket the close wait: 0.4 s after the presses the box still counts as
        // open, and at 0.4 + 0.15 = 0.55 s it must be closed. A change to the wait has to stay
        // between those marks or move them.
        StepSeconds(0.4f);
        EXPECT_TRUE(IsOpen("UIStartGameBox"));
        StepSeconds(0.15f);
        EXPECT_FALSE(IsOpen("UIStartGameBox"));
        // The view is still read after it has closed, so closing has to switch its node off and
        // leave the object alive.
        EXPECT_FALSE(box->GetNode()->ActiveSelf());
    }
}

TEST_F(StartBoxTest, ReplayIsOfferedOnlyWhileADealIsOnTheTable) {
    const std::pair<GameState, bool> cases[] = {
        {GameState::UnStart, false}, {GameState::Started, true}, {GameState::Playing, true}, {GameState::Complete, false}};
    for (auto [state, enabled] : cases) {
        UIStartGameBox* box = Open(state);
        EXPECT_EQ(box->replayButton->IsInteractable(), enabled) << static_cast<int>(state);
        ui_->Close<UIStartGameBox>();
        // 0.6 s outlasts the close wait, so the next state is tested on a box that opens afresh
        // and not on one still closing.
        StepSeconds(0.6f);
    }
}

TEST_F(StartBoxTest, ATapBesideTheBoxOrTheBackKeyClosesItWithoutDealing) {
    Strings& heard = Listen({MsgType::UI_Menu_NewGame, MsgType::UI_Menu_Replay, MsgType::UI_Menu_NewWinableGame});
    Open(GameState::Playing);
    TapAt(360, 120);  // on the dim area above the box
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen("UIStartGameBox"));

    Open(GameState::Playing);
    EXPECT_FALSE(ui_->Close());  // a fixed view is not on the back stack
    // Closing by type reaches the box that the plain Close above could not, and it returns true
    // because there was something to close.
    EXPECT_TRUE(ui_->Close<UIStartGameBox>());
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen("UIStartGameBox"));
    // The list is not cleared between the two halves, so this one check covers both the tap on the
    // dim area and the close by type.
    EXPECT_TRUE(heard.empty());
}

class WinDialogTest : public ScreenFixture {
protected:
    // The dialog's texts come from the record passed to Show, while score_ holds the table's own
    // numbers. The two are kept in step: 205 is 3 × 60 + 25, the same time as "03:25". The
    // non-zero score, moves and time also give the close test something to see reset.
    UIGameComplete* Open(GameType type) {
        Quen::UDGameScore d;
        d.score = 1234;
        d.steps = 87;
        d.time = "03:25";
        d.record = 1500;
        d.today = 1234;
        d.difficulty = 1;
        d.type = type;
        d.totalWin = 7;
        logic_->state = GameState::Complete;
        logic_->isWin = true;
        score_->Init(1234, 87, 205);
        ui_->Show("UIGameComplete", d);
        // The opening clip has called its callback by 0.8 s, as the callback test below checks, so
        // the dialog is handed back with its opening behind it.
        StepSeconds(0.8f);
        return View<UIGameComplete>();
    }
};

TEST_F(WinDialogTest, ShowsTheResultAndNewGameDealsTheSameKindOfGame) {
    // A daily game is followed by an ordinary new game; only a winnable deal leads to another
    // winnable one.
    const std::pair<GameType, const char*> cases[] = {
        {GameType::Normal, MsgType::UI_Menu_NewGame},
        {GameType::Daily, MsgType::UI_Menu_NewGame},
        {GameType::Winnable, MsgType::UI_Menu_NewWinableGame},
    };
    Strings& heard = Listen({MsgType::UI_Menu_NewGame, MsgType::UI_Menu_NewWinableGame});
    for (auto [type, message] : cases) {
        heard.clear();
        UIGameComplete* win = Open(type);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->scoreText->GetText(), "1234");
        EXPECT_EQ(win->moveText->GetText(), "87");
        EXPECT_EQ(win->timeText->GetText(), "03:25");
        // The deal that follows must not count the finished game as abandoned.
        GameState stateWhenPosted = GameState::Complete;
        Quen::EventManager::Instance().AddListener(message, [&](const Quen::Message&) { stateWhenPosted = logic_->state; });
        Step(1);
        Tap(win->newGameButton);
        // Both deal messages are listened to, so dealing the wrong kind, or both kinds, fails here
        // as well as dealing nothing.
        EXPECT_EQ(heard, Strings{message}) << Quen::GameTypeName(type);
        EXPECT_EQ(stateWhenPosted, GameState::UnStart);
        StepSeconds(0.6f);
        EXPECT_FALSE(IsOpen("UIGameComplete"));
    }
}

TEST_F(WinDialogTest, CloseResetsTheScoreAndDealsNothing) {
    Strings& heard = Listen({MsgType::UI_Menu_NewGame, MsgType::UI_Menu_NewWinableGame});
    UIGameComplete* win = Open(GameType::Normal);
    Tap(win->closeButton);
    // The score is checked before any time is stepped for the close wait, so the reset has to
    // happen on the press itself and not when the dialog has finished closing.
    EXPECT_EQ(score_->GetScore(), 0);
    EXPECT_EQ(score_->GetStep(), 0);
    EXPECT_EQ(score_->GetTime(), 0);
    // As with the start box, the dialog must still count as open after 0.4 s and be closed after
    // 0.55 s.
    StepSeconds(0.4f);
    EXPECT_TRUE(IsOpen("UIGameComplete"));
    StepSeconds(0.15f);
    EXPECT_FALSE(IsOpen("UIGameComplete"));
    EXPECT_TRUE(heard.empty());
    // Closing leaves the finished game in its state. Only the new game button moves it to UnStart,
    // because only there does a deal follow.
    EXPECT_EQ(logic_->state, GameState::Complete);
}

TEST_F(WinDialogTest, VictorySoundPlaysOncePerShowing) {
    Open(GameType::Normal);
    // Show on a dialog that is already open refreshes it with new data. That must not count as
    // another showing, or the sound would be played twice.
    ui_->Show("UIGameComplete", Quen::UDGameScore{});  // refreshed again while open
    Step(2);
    EXPECT_EQ(Played(Quen::SoundRes::victory), 1);
    // True here means that the plain Close found the dialog, so it is on the back stack, unlike
    // the start box.
    EXPECT_TRUE(ui_->Close());  // the back key closes it like the close button
    StepSeconds(0.6f);
    Open(GameType::Normal);
    // The count runs on from the first showing, so 2 means exactly one more play for the second
    // opening.
    EXPECT_EQ(Played(Quen::SoundRes::victory), 2);
}

TEST_F(WinDialogTest, TheOpeningClipCallsTheOpenCallbackOnce) {
    // The first opening only serves to get hold of the view. The counter is attached after it has
    // closed, and the second Show must bring back the same view, so that just one whole opening is
    // counted.
    UIGameComplete* win = Open(GameType::Normal);
    ASSERT_NE(win->openAnimCallback, nullptr);
    ui_->Close();
    StepSeconds(0.6f);
    int calls = 0;
    win->openAnimCallback->openCallback = [&] { ++calls; };
    ui_->Show("UIGameComplete", Quen::UDGameScore{});
    StepSeconds(0.3f);
    // The callback belongs to the end of the clip: not yet after 0.3 s, and once by 0.3 + 0.5 =
    // 0.8 s.
    EXPECT_EQ(calls, 0);
    StepSeconds(0.5f);
    EXPECT_EQ(calls, 1);
}

class NoMoreMoveTest : public ScreenFixture {
protected:
    // The view is looked up by kTemplate, the same name the tests pass to IsOpen. Without a style
    // the box opens as the plain no-more-moves notice.
    UINoMoreMove* Open(bool canUse, int style = UINoMoreMove::StyleNoMoreMove) {
        UINoMoreMove::Show({canUse, style});
        StepSeconds(0.4f);
        return View<UINoMoreMove>(UINoMoreMove::kTemplate);
    }
    // The plain Close takes this dialog off the back stack, and 0.6 s lets the close finish, so a
    // following Open shows it anew with its own arguments.
    void CloseIt() {
        ui_->Close();
        StepSeconds(0.6f);
    }
    Quen::KitSeam& video = Quen::KitSeam::Instance();
    // Holds the callback the dialog passes along with its video request, so that a test decides
    // when the video ends and what it reports.
    std::function<void(bool)> pendingVideo;
};

TEST_F(NoMoreMoveTest, VideoButtonNeedsBothAMagicMoveAndAReadyVideo) {
    // All four combinations of the two conditions are listed, and only true with true enables the
    // button. The order within a row is canUse, ready, enabled.
    const struct {
        bool canUse, ready, enabled;
    } cases[] = {{false, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        video.videoReady = [&] { return c.ready; };
        UINoMoreMove* box = Open(c.canUse);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->videoGetButton->IsInteractable(), c.enabled) << c.canUse << c.ready;
        // Offered or not there at all: never a greyed button.
        EXPECT_EQ(box->videoGetButton->GetNode()->ActiveInHierarchy(), c.enabled) << c.canUse << c.ready;
        // The flag keeps what the caller passed, even when no video is ready: in the second row it
        // is true while the button is hidden.
        EXPECT_EQ(box->canUseMagicWand, c.canUse);
        CloseIt();
    }
}

TEST_F(NoMoreMoveTest, AWatchedVideoGrantsTheWandWhateverItReports) {
    Strings& heard = Listen({MsgType::UI_MagicWand_VideoUse, MsgType::UI_Menu_NewWinableGame});
    video.videoReady = [] { return true; };
    int shows = 0;
    video.showVideo = [&](std::function<void(bool)> done) {
        ++shows;
        pendingVideo = std::move(done);
    };
    UINoMoreMove* box = Open(true);
    Tap(box->videoGetButton);
    box->videoGetButton->Press();  // pressed again while the video plays
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(heard.empty());
    // One second is well beyond the usual close wait of about half a second, so a dialog that
    // began to close on the tap would be gone by now.
    StepSeconds(1.0f);
    EXPECT_TRUE(IsOpen(UINoMoreMove::kTemplate));  // waits for the video

    pendingVideo(false);  // skipped: the wand is granted anyway
    // The wand is granted once, and no new game is dealt along with it. The close wait starts only
    // from here.
    EXPECT_EQ(heard, Strings{MsgType::UI_MagicWand_VideoUse});
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen(UINoMoreMove::kTemplate));
}

TEST_F(NoMoreMoveTest, NewGameDealsAWinnableGameAndCloseJustCloses) {
    Strings& heard = Listen({MsgType::UI_Menu_NewWinableGame, MsgType::UI_Menu_NewGame});
    // Opened without a magic move: the new game button has to work whether or not a video can be
    // offered.
    UINoMoreMove* box = Open(false);
    Tap(box->newGameButton);
    EXPECT_EQ(heard, Strings{MsgType::UI_Menu_NewWinableGame});
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen(UINoMoreMove::kTemplate));

    heard.clear();
    box = Open(false);
    Tap(box->closeButton);
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen(UINoMoreMove::kTemplate));
    EXPECT_TRUE(heard.empty());
}

TEST_F(NoMoreMoveTest, UndoTakesTheLastMoveBackAndCloses) {
    Strings& heard = Listen({MsgType::UI_Menu_Undo, MsgType::UI_Menu_NewWinableGame});
    auto& reg = Quen::ShareData::Get();
    // The list exists but is empty. The undo button is there in that case too, only not
    // interactable, unlike the video button, which is hidden.
    reg.recordList = Quen::ShareData::Keep(std::make_shared<Quen::RecordList>());
    UINoMoreMove* box = Open(false);
    ASSERT_NE(box->undoButton, nullptr);
    EXPECT_FALSE(box->undoButton->IsInteractable()) << "nothing to take back";
    CloseIt();

    // One default record is enough to enable undo, since only the presence of a record matters
    // here. The dialog was closed before and is opened again after, so that the opening sees the
    // new record.
    reg.recordList->records.emplace_back();
    box = Open(false);
    Tap(box->undoButton);
    box->undoButton->Press();  // a second tap while it closes does nothing more
    EXPECT_EQ(heard, Strings{MsgType::UI_Menu_Undo});
    StepSeconds(0.6f);
    EXPECT_FALSE(IsOpen(UINoMoreMove::kTemplate));
}

TEST_F(NoMoreMoveTest, TitleFollowsTheStyle) {
    // The same view is reused for all three openings, so the pointer from the first one stays good
    // for the later checks.
    UINoMoreMove* box = Open(false, UINoMoreMove::StyleGetMagic);
    EXPECT_EQ(box->titleText->Key(), "title.magicwand");
    CloseIt();
    Open(false, UINoMoreMove::StyleNoMoreMove);
    EXPECT_EQ(box->titleText->Key(), "title.nomoremove");
    CloseIt();
    Open(false, 9);  // unknown: the title stays
    // The key expected here is the one the opening before it set, so the order matters: an unknown
    // style must leave the title alone and not clear it.
    EXPECT_EQ(box->titleText->Key(), "title.nomoremove");
}

}  // namespace
}  // namespace ScreenTest

namespace ScreenTest {
namespace {

// A notice told while the win dialog is up (a theme the win unlocked) must leave the dialog's
// buttons in sight and within reach.
TEST_F(WinDialogTest, AToastOverTheWinDialogCoversNoneOfItsButtons) {
    // The layout differs between the two orientations, so a toast that is clear of the buttons in
    // one could still cover them in the other.
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        SetLandscape(landscape);
        UIGameComplete* win = Open(GameType::Normal);
        ASSERT_NE(win, nullptr);
        Quen::UIToast::Show("New theme unlocked: Burgundy", 3.0f);
        StepSeconds(0.3f);
        auto* toast = ui_->GetUIView<Quen::UIToast>();
        ASSERT_NE(toast, nullptr);
        // The bubble is measured and not the whole toast view, because only the visible bubble can
        // hide a button.
        const Eng::RectF bubble = toast->panelTrans->Find("Bubble")->ScreenRect();
        for (Eng::Button* button : {win->newGameButton, win->closeButton}) {
            const Eng::RectF b = button->GetNode()->ScreenRect();
            // Two rectangles are apart when, on either axis, one ends at or before the point where
            // the other begins. Touching edges pass: a bubble at y 100 with height 50 ends at 150,
            // so a button starting at y 150 is clear of it.
            const bool apart = bubble.x >= b.x + b.w || b.x >= bubble.x + bubble.w || bubble.y >= b.y + b.h ||
                               b.y >= bubble.y + bubble.h;
            EXPECT_TRUE(apart) << button->GetNode()->Name();
        }
        ui_->CloseByName("UIGameComplete");
        // The toast was asked to last 3 s and 0.3 s have already passed, so 3.5 s more take it
        // away and let the dialog close before the screen is turned.
        StepSeconds(3.5f);
    }
}

}  // namespace
}  // namespace ScreenTest
