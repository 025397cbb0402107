// A run of several cards held by the player: only its own drop refuses the foundations. Checks
// made meanwhile (the dead-end check after a flight lands, auto-complete from its key) see the
// table as it is, and no dead-end dialog opens under the player's finger.
#include "tests/play/running_fixture.h"

namespace play_test {
namespace {

class HeldRunTest : public RunningTest {
protected:
    // Far below every pile: a run held here drops nowhere.
    static Eng::Vec2 Nowhere() { return {360, 1220}; }
};

TEST_F(HeldRunTest, ALandingWhileARunOfTwoIsHeldIsCheckedAfterTheRelease) {
    struct Case {
        const char* name;
        const char* pile5;
        bool deadEnd;  // once 2D lies on 3C
    } cases[] = {
        {"an ace still goes up", "AS", false},
        {"nothing moves any more", "9H", true},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable({{0, "AC? 9D"}, {1, "3C"}, {2, "2D"}, {3, "9C"}, {4, "KH? 6S 5H"}, {5, c.pile5}, {6, "JH"}});
        Logic()->showNoMoreMoveCount = 0;
        Tap(C("2D"));  // flies onto 3C
        DragCardTo(C("6S"), Nowhere());
        ASSERT_TRUE(controller_->IsHoldingCards());
        Frames(40);  // the flight lands under the held run
        ASSERT_EQ(Dump(1), "3C 2D");
        ASSERT_TRUE(controller_->IsHoldingCards());
        EXPECT_EQ(NoMoreMoveDialog(), nullptr) << "a dialog while the run is held";

        Release(engine_->GetInput().PointerPosition());
        Settle();
        Frames(2);
        EXPECT_EQ(Dump(4), "KH? 6S 5H");
        UINoMoreMove* dialog = NoMoreMoveDialog();
        EXPECT_EQ(dialog != nullptr, c.deadEnd);
        EXPECT_EQ(Logic()->showNoMoreMoveCount, c.deadEnd ? 1 : 0);
        if (dialog) {
            EXPECT_TRUE(dialog->DataAs<UDNoMoreMove>()->canUseMagicWand);
            ui_->Close();
            Frames(60);
        }
        Frames(30);
        EXPECT_EQ(Logic()->showNoMoreMoveCount, c.deadEnd ? 1 : 0) << "the check ran once";
    }
}

TEST_F(HeldRunTest, AutoCompleteWhileARunOfTwoIsHeldStillPlaysToTheFoundations) {
    Boot();
    SetTable({{0, "2S"}, {1, "KH QS"}, {7, "AS"}});
    DragCardTo(C("KH"), Nowhere());
    ASSERT_TRUE(controller_->IsHoldingCards());
    Post(MsgType::Game_AutoComplete);
    Settle();
    EXPECT_EQ(Dump(7), "AS 2S");
    Release(engine_->GetInput().PointerPosition());
    Settle();
    EXPECT_EQ(DumpAll(), "1: KH QS | 7: AS 2S");
}

}  // namespace
}  // namespace play_test
