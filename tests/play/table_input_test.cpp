// The table controller driven through pointer input: drags onto stacks, the drop-target choice,
// taps, the stock, and touches that must be ignored.
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: with x 0 and
// width 10 against x 10, the test 10 < 10 fails.
bool Overlap(const Eng::RectF& a, const Eng::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

using InputTest = TableTest;

TEST_F(InputTest, DraggedRunLandsOnLegalStackAndUncoversCard) {
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    // The listener has to be in place before the drag, since it counts only what is posted from
    // then on.
    auto moves = Listen(MsgType::Game_Card_Move);
    Drag(C("5H"), 1);
    Settle();

    EXPECT_EQ(DumpAll(), "0: KS | 1: 6C 5H 4S");
    for (const char* t : {"5H", "4S"}) {
        // The piles alone are not enough: each card must also hang under the new pile's holder, in
        // line with it, or it would be drawn in the old place.
        EXPECT_EQ(C(t)->node().Parent(), S(1)->cardHolder) << t;
        EXPECT_EQ(C(t)->GetLocalPosition().x, 0) << t;
    }
    EXPECT_EQ(Score()->GetStep(), 1);
    EXPECT_EQ(Score()->GetScore(), 5);  // the uncovered card
    // Two cards moved but there is one record and one message, so a single undo brings the whole
    // run back.
    EXPECT_EQ(ShareData::Get().recordList->Count(), 1);
    EXPECT_EQ(moves->count, 1);
    EXPECT_TRUE(controller_->IsTimerRunning());
    EXPECT_TRUE(Contains(TakeSounds(), "place_card-wav"));
    EXPECT_FALSE(controller_->IsHoldingCards());
}

TEST_F(InputTest, DropOverTwoLegalStacksTakesTheLowerId) {
    struct Case {
        std::vector<std::pair<int, std::string>> piles;
        const char* card;
        int a, b;  // the two stacks the drop overlaps
        const char* expected;
    };
    const Case cases[] = {
        {{{2, "9S"}, {3, "9C"}, {11, "8H"}}, "8H", 2, 3, "2: 9S 8H | 3: 9C"},
        {{{0, "2S"}, {11, "AH"}}, "AH", 0, 7, "0: 2S AH"},  // tableau before foundation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetTable(c.piles);
        // The midpoint between the two targets, where the dragged card reaches into both.
        Eng::Vec2 goal = (Center(TargetRect(c.a)) + Center(TargetRect(c.b))) * 0.5f;
        DragCardTo(C(c.card), goal);
        // Checked before the release. If the card touched only one target, the expected table
        // could come about without any choice being made.
        ASSERT_TRUE(Overlap(Rect(C(c.card)), TargetRect(c.a)));
        ASSERT_TRUE(Overlap(Rect(C(c.card)), TargetRect(c.b)));
        // Released where the pointer already is, so the card does not shift after the overlap was
        // checked.
        Release(engine_->GetInput().PointerPosition());
        Settle();
        EXPECT_EQ(DumpAll(), c.expected);
    }
}

TEST_F(InputTest, DropTouchingOnlyTheEdgeReturns) {
    // 0: the card's left edge lies exactly on the target's right edge; 1: one pixel of overlap.
    for (float overlap : {0.0f, 1.0f}) {
        SCOPED_TRACE(overlap);
        SetTable({{3, "9C"}, {11, "8H"}});
        Card* card = C("8H");
        // Taken before the drag, because the refused card must return to exactly this height in
        // its pile.
        const Eng::Vec3 oldLocal = card->GetLocalPosition();
        Eng::RectF target = TargetRect(3);
        // The x at which the card's left edge should stand. For a target from 100 to 180 that is
        // 180 without overlap and 179 with one pixel.
        float right = target.x + target.w - overlap;
        // The goal is the card's centre, hence the half width. Vertically the card is centred on
        // the target, so only the side edge decides.
        DragCardTo(card, {right + Rect(card).w / 2, target.y + target.h / 2});
        // Settle the last fraction of a pixel the conversions may leave.
        for (int i = 0; i < 4 && std::abs(Rect(card).x - right) > 1e-4f; ++i) {
            // Moves the pointer by the error that is left and measures again after a frame, at
            // most four times.
            Eng::Vec2 p = engine_->GetInput().PointerPosition();
            MoveTo({p.x + (right - Rect(card).x), p.y});
            Frame();
        }
        ASSERT_NEAR(Rect(card).x, right, 1e-3f);
        // Near is not enough here: a rounding error to the left would make a tiny real overlap and
        // turn the refusal into a legal drop.
        if (overlap == 0) {
            ASSERT_FALSE(Overlap(Rect(card), target));
        }
        Release(engine_->GetInput().PointerPosition());
        Settle();
        if (overlap == 0) {
            EXPECT_EQ(DumpAll(), "3: 9C | 11: 8H");
            EXPECT_EQ(card->node().Parent(), S(11)->cardHolder);
            EXPECT_EQ(card->GetLocalPosition().x, 0);
            EXPECT_EQ(card->GetLocalPosition().y, oldLocal.y);
            EXPECT_EQ(Score()->GetStep(), 0);
        } else {
            EXPECT_EQ(DumpAll(), "3: 9C 8H");
            EXPECT_EQ(Score()->GetStep(), 1);
        }
    }
}

// 2H alone could go on the ace of hearts. Only the AS that travels with it makes the drop illegal,
// so the test fails if just the lowest card is checked.
TEST_F(InputTest, RunOfSeveralCardsNeverDropsOnFoundation) {
    SetTable({{0, "KS? 2H AS"}, {7, "AH"}});
    Drag(C("2H"), 7);
    Settle();
    EXPECT_EQ(DumpAll(), "0: KS? 2H AS | 7: AH");
}

TEST_F(InputTest, TapSendsCardToBestPlace) {
    struct Case {
        std::vector<std::pair<int, std::string>> piles;
        const char* tapped;
        const char* expected;
    };
    const Case cases[] = {
        {{{0, "5S AH"}}, "AH", "0: 5S | 7: AH"},
        // A face-down card picks up the face-up run of its stack.
        {{{0, "KS? 5H 4S"}, {1, "6C"}}, "KS", "0: KS | 1: 6C 5H 4S"},
        // The waste top goes; the card under it in the fan moves up.
        {{{2, "9S"}, {12, "2D"}, {11, "8H"}}, "8H", "2: 9S 8H | 11: 2D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetTable(c.piles);
        // Throws away sounds from laying the table or from the case before, so the sound found
        // below belongs to this tap.
        TakeSounds();
        Tap(C(c.tapped));
        Settle();
        EXPECT_EQ(DumpAll(), c.expected);
        EXPECT_EQ(Score()->GetStep(), 1);
        EXPECT_TRUE(Contains(TakeSounds(), "place_card-wav"));
    }
}

TEST_F(InputTest, TapWithNowhereToGoShakesTheRunWithErrorSound) {
    // 5H needs a black six, and 9D is neither black nor a six, so the run has no target.
    SetTable({{0, "KS? 5H 4S"}, {1, "9D"}});
    TakeSounds();
    Tap(C("5H"));
    // Read right after the tap, without Settle, because the shake is over once the table has
    // settled.
    EXPECT_EQ(C("5H")->GetState(), Card::State::Shake);
    EXPECT_EQ(C("4S")->GetState(), Card::State::Shake);
    EXPECT_EQ(C("KS")->GetState(), Card::State::Idle);
    EXPECT_EQ(C("9D")->GetState(), Card::State::Idle);
    // The whole list is compared: two cards shake, but the error sounds once and no placing sound
    // is mixed in.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"card_error-wav"});
    Settle();
    EXPECT_EQ(DumpAll(), "0: KS? 5H 4S | 1: 9D");
    // A tap that moves nothing costs no step and leaves nothing to undo.
    EXPECT_EQ(Score()->GetStep(), 0);
    EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
}

TEST_F(InputTest, SecondTouchBeforeReleaseIsIgnored) {
    SetTable({{0, "5S AH"}, {1, "AD"}});
    Eng::Vec2 first = Grip(C("AH"));
    // Pressed and not released, so the first touch is still open when the second arrives.
    Press(first);
    Frame();
    // Through the input path, and straight at the controller.
    Press(Grip(C("AD")));
    // The event is built by hand and handed to the controller, so its own guard is tested even if
    // the input layer already drops a second press.
    Eng::PointerEvent second;
    second.position = second.pressPosition = Grip(C("AD"));
    second.hit = second.pressHit = C("AD")->node().Find("Face/Bg");
    controller_->OnPointerDown(second);
    Frame();
    ASSERT_TRUE(controller_->onTapped.has_value());
    // The first touch must stay in charge. AD could go to a foundation as well, so a touch taken
    // over by the second press would show in the final table.
    EXPECT_EQ(controller_->onTapped->cardId, CardId("AH"));
    // Letting go at the first point completes the original tap, which sends AH to pile 7.
    Release(first);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 5S | 1: AD | 7: AH");
}

TEST_F(InputTest, StockTouchPostsAMoveOnlyWhenItChangedSomething) {
    struct Case {
        std::vector<std::pair<int, std::string>> piles;
        // Serves for three checks: the messages, the steps, and whether a placing sound is due.
        int posts;
        const char* expected;
    };
    const Case cases[] = {
        {{{0, "KS"}}, 0, "0: KS"},                 // empty stock and waste: nothing to do
        {{{14, "QD? KD?"}}, 1, "11: KD | 14: QD?"},  // a draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetTable(c.piles);
        // A new listener for each case, so the count starts from zero.
        auto moves = Listen(MsgType::Game_Card_Move);
        TakeSounds();
        TapStock();
        Settle();
        EXPECT_EQ(DumpAll(), c.expected);
        EXPECT_EQ(moves->count, c.posts);
        EXPECT_EQ(Score()->GetStep(), c.posts);
        EXPECT_EQ(Contains(TakeSounds(), "place_card-wav"), c.posts > 0);
    }
}

TEST_F(InputTest, TouchesWhileTheTablePlaysByItselfAreDropped) {
    SetTable({{0, "5S AH"}});
    // AH could go to a foundation at once, so only this flag keeps the tap from moving it.
    Game()->isAutoPlay = true;
    Tap(C("AH"));
    // Enough frames for a move to show if the tap had got through.
    Frames(30);
    Game()->isAutoPlay = false;
    EXPECT_EQ(DumpAll(), "0: 5S AH");
    // Checked after the flag is cleared: the dropped touch must not leave a card in hand for the
    // next one.
    EXPECT_FALSE(controller_->IsHoldingCards());
}

TEST_F(InputTest, RunHeldWhileAnUndoTakesItsCardsIsDroppedCleanly) {
    SetTable({{0, "KS? 6C"}, {11, "5H"}, {5, "7D"}});
    Drag(C("5H"), 0);  // 0: KS? 6C 5H
    Settle();
    Drag(C("6C"), 5);  // 5: 7D 6C 5H, KS turns up
    Settle();
    ASSERT_EQ(DumpAll(), "0: KS | 5: 7D 6C 5H");
    // The run now hangs over empty pile 2, and the pointer stays down while the undo runs.
    DragCardTo(C("6C"), Center(TargetRect(2)));
    Post(MsgType::UI_Menu_Undo);  // e.g. the keyboard's undo while the run is held
    Settle();
    // The release comes after the undo has put the cards back. It must neither drop them on pile 2
    // nor return them to pile 5, where the drag began.
    Release(engine_->GetInput().PointerPosition());
    Settle();
    EXPECT_EQ(DumpAll(), "0: KS? 6C 5H | 5: 7D");
    // The parents are checked as well, because dragging and undo both handle these nodes and the
    // scene has to agree with the piles.
    for (const char* t : {"6C", "5H"}) EXPECT_EQ(C(t)->node().Parent(), S(0)->cardHolder) << t;
}

}  // namespace
}  // namespace play_test
