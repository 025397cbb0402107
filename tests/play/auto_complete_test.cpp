// Auto-complete: the offer after moves and undos, the run to a win drawing from the stock, and
// requests that must not start a run.
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

class AutoCompleteTest : public TableTest {
protected:
    // One move from finishable: dragging QD onto KC turns up KD, the last face-down tableau card;
    // KH waits in the stock.
    void SetNearlyWon() {
        SetTable({{7, SuitRun('S', 12)},
                  {8, SuitRun('H', 11)},
                  {9, SuitRun('C', 12)},
                  {10, SuitRun('D', 11)},
                  {0, "KS QH"},
                  {1, "KC"},
                  {2, "KD? QD"},
                  {14, "KH?"}});
    }
    AutoComplete* AC() const { return static_cast<AutoComplete*>(ShareData::Get().autoComplete); }
};

TEST_F(AutoCompleteTest, OfferFollowsTheLastFaceDownCard) {
    SetNearlyWon();
    auto offers = Listen(MsgType::Game_ShowAutoComplete);
    Drag(C("QD"), 1);
    Settle();
    EXPECT_TRUE(AutoCompleteOffered());
    ASSERT_FALSE(offers->payloads.empty());
    EXPECT_TRUE(offers->payloads.back());

    Post(MsgType::UI_Menu_Undo);  // KD turns face down again
    Settle();
    EXPECT_EQ(Dump(2), "KD? QD");
    EXPECT_FALSE(AutoCompleteOffered());
    EXPECT_FALSE(offers->payloads.back());
}

TEST_F(AutoCompleteTest, RunPlaysEveryCardUpAndWins) {
    SetNearlyWon();
    Drag(C("QD"), 1);
    Settle();
    ASSERT_TRUE(AutoCompleteOffered());
    const int steps = Score()->GetStep();
    const int score = Score()->GetScore();
    auto moves = Listen(MsgType::Game_Card_Move);

    Post(MsgType::Game_AutoComplete);
    Post(MsgType::Game_AutoComplete);  // pressed twice: one run
    EXPECT_TRUE(AC()->IsRunning());
    EXPECT_TRUE(controller_->IsUpdateGamePlay());
    EXPECT_FALSE(AutoCompleteOffered());
    EXPECT_TRUE(GameSequencePending());

    // The table takes no input meanwhile.
    TapStock();
    int frames = 0;
    while (moves->count == 0 && frames < 600) {
        Frame();
        ++frames;
    }
    // Six cards at 0.1 s each (KH drawn from the stock without a pause), the last landing
    // 0.1 s before the move message.
    EXPECT_NEAR(frames * kFrame, 0.7f, 0.05f);
    EXPECT_EQ(moves->count, 1);
    Settle();
    for (int f = 7; f <= 10; ++f) EXPECT_EQ(S(f)->GetSize(), 13) << f;
    EXPECT_TRUE(Logic()->IsWin());
    EXPECT_EQ(Logic()->GetGameState(), GameState::Complete);
    EXPECT_FALSE(controller_->IsUpdateGamePlay());
    EXPECT_FALSE(AC()->IsRunning());
    EXPECT_FALSE(controller_->IsTimerRunning());
    EXPECT_FALSE(GameSequencePending());
    // Six cards up and one draw, each a step; every card up scores 10, then the win bonus.
    EXPECT_EQ(Score()->GetStep(), steps + 7);
    EXPECT_EQ(Score()->GetScore(), score + 60 + (200 - (steps + 7)));
}

TEST_F(AutoCompleteTest, RequestThatCannotFinishStartsNothing) {
    struct Case {
        const char* why;
        std::vector<std::pair<int, std::string>> piles;
        GameState state;
    };
    const Case cases[] = {
        {"face-down tableau card", {{0, "KS? QH"}, {7, "AS"}}, GameState::Playing},
        {"no game", {}, GameState::UnStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetTable(c.piles);
        Logic()->SetGameState(c.state);
        Post(MsgType::Game_AutoComplete);
        EXPECT_FALSE(AC()->IsRunning());
        EXPECT_FALSE(controller_->IsUpdateGamePlay());
    }
}

TEST_F(AutoCompleteTest, RunThatCannotGoOnStopsInsteadOfSpinning) {
    // Face up everywhere, but the ace lies under the two: nothing can ever go up.
    SetTable({{0, "AS 2S"}, {11, "5D"}, {14, "9C?"}});
    Post(MsgType::Game_AutoComplete);
    Frames(5);
    EXPECT_FALSE(AC()->IsRunning());
    EXPECT_FALSE(controller_->IsUpdateGamePlay());
    EXPECT_FALSE(Logic()->IsWin());
    EXPECT_FALSE(AutoCompleteOffered());
}

}  // namespace
}  // namespace play_test
