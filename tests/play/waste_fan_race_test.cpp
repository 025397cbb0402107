// A waste play followed at once by a stock touch, in both draw counts: the played card's undo
// record must carry the fan's shifts, so that each undo puts back a whole fan.
#include <memory>

#include "engine/Task.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

// No waste stack empty while a higher one holds cards.
::testing::AssertionResult FanWhole(const Stack* w11, const Stack* w12, const Stack* w13) {
    if (w11->IsEmpty() && !w12->IsEmpty()) return ::testing::AssertionFailure() << "W11 empty under a filled W12";
    if (w12->IsEmpty() && !w13->IsEmpty()) return ::testing::AssertionFailure() << "W12 empty under a filled W13";
    return ::testing::AssertionSuccess();
}

class WasteFanRaceTest : public PlayTest {
protected:
    // The input runner exists before the table's own runners, so that, like the script driver's,
    // it acts in a frame before any of the table's timed steps do.
    void SetUp() override {
        input_ = std::make_unique<Eng::TaskRunner>();
        StartGame();
    }
    void TearDown() override { input_.reset(); }

    // A tap on `card`, and a stock touch in the frame after its release.
    Eng::Task TapThenStock(Eng::Vec2 card, Eng::Vec2 stock) {
        Press(card);
        co_await Eng::NextFrame();
        Release(card);
        co_await Eng::NextFrame();
        Press(stock);
        co_await Eng::NextFrame();
        Release(stock);
    }

    std::unique_ptr<Eng::TaskRunner> input_;
};

TEST_F(WasteFanRaceTest, StockTouchRightAfterAWastePlayUndoesToAWholeFan) {
    for (int difficulty : {1, 3}) {
        for (bool sameFrame : {false, true}) {
            SCOPED_TRACE(testing::Message() << "draw " << difficulty << (sameFrame ? ", same frame" : ", next frame"));
            SetTable({{2, "9S"}, {13, "2C 3C 4C"}, {12, "5C"}, {11, "8H"}, {14, "JD? QD? KD? 10S?"}}, difficulty);
            const std::string before = DumpAll();
            const Eng::Vec2 card = Grip(C("8H"));
            const Eng::Vec2 stock = Center(Rect(S(Klondike::STOCK)));
            if (sameFrame) {
                // Both touches delivered between two frames, as one event batch brings them.
                Press(card);
                Frame();
                Release(card);
                Press(stock);
                Frame();
                Release(stock);
            } else {
                input_->Start(TapThenStock(card, stock));
                for (int i = 0; i < 10 && input_->Count() > 0; ++i) Frame();
                ASSERT_EQ(input_->Count(), 0);
            }
            Settle();
            ASSERT_EQ(C("8H")->stack, S(2));
            ASSERT_EQ(ShareData::Get().recordList->Count(), 2) << DumpAll();
            EXPECT_TRUE(FanWhole(S(11), S(12), S(13))) << DumpAll();

            Post(MsgType::UI_Menu_Undo);
            Settle();
            EXPECT_EQ(C("8H")->stack, S(2));
            EXPECT_TRUE(FanWhole(S(11), S(12), S(13))) << "after the first undo: " << DumpAll();

            Post(MsgType::UI_Menu_Undo);
            Settle();
            EXPECT_EQ(DumpAll(), before);
        }
    }
}

}  // namespace
}  // namespace play_test
