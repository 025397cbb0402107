// The stock and the waste fan: draw 1 and draw 3, turning the waste over, closing the fan after a
// move, and the undo of each restoring the table exactly.
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using StockTest = TableTest;

struct DrawCase {
    const char* name;
    int difficulty;
    const char* stock;
    const char* w11;
    const char* w12;
    const char* w13;
    // after the touch
    const char* stockAfter;
    const char* w11After;
    const char* w12After;
    const char* w13After;
};

TEST_F(StockTest, DrawsIntoTheFanAndOneUndoRestoresIt) {
    const DrawCase cases[] = {
        {"draw 1, empty fan", 1, "2S? 3S? 4S?", "", "", "", "2S? 3S?", "4S", "", ""},
        {"draw 1, one card", 1, "2S? 3S?", "4S", "", "", "2S?", "3S", "4S", ""},
        {"draw 1, full fan", 1, "2S? 3S?", "4S", "5S", "6S 7S", "2S?", "3S", "4S", "6S 7S 5S"},
        {"draw 3, full fan", 3, "4H? 5H? 6H? 7H? 8H?", "3S", "2S", "AS", "4H? 5H?", "6H", "7H", "AS 2S 3S 8H"},
        {"draw 3, two left", 3, "4H? 5H?", "3S", "2S", "AS", "", "4H", "5H", "AS 2S 3S"},
        {"draw 3, one left", 3, "4H?", "3S", "2S", "AS", "", "4H", "3S", "AS 2S"},
        {"draw 3, empty fan", 3, "4H? 5H? 6H? 7H?", "", "", "", "4H?", "5H", "6H", "7H"},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable({{14, c.stock}, {11, c.w11}, {12, c.w12}, {13, c.w13}, {0, "KD"}});
        SetDifficulty(c.difficulty);
        score_->Init(30, 4, 10);
        const std::string before = DumpAll();

        EXPECT_EQ(game_->OnMainStackTouch(), 1);
        EXPECT_EQ(Dump(14), c.stockAfter);
        EXPECT_EQ(Dump(11), c.w11After);
        EXPECT_EQ(Dump(12), c.w12After);
        EXPECT_EQ(Dump(13), c.w13After);
        EXPECT_EQ(records_->Count(), 1);
        EXPECT_EQ(score_->GetScore(), 30);  // drawing is worth nothing
        Settle();
        ExpectConsistent();

        ASSERT_TRUE(Undo());
        Settle();
        EXPECT_EQ(DumpAll(), before);
        EXPECT_EQ(records_->Count(), 0);
        EXPECT_EQ(score_->GetScore(), 25);  // only the undo's cost
        EXPECT_EQ(score_->GetStep(), 5);
    }
}

TEST_F(StockTest, TheFirstCardDrawnIsTheStockTop) {
    // Drawn cards land face up on the fan and fly there.
    SetTable({{14, "9C? 10C? JC?"}});
    game_->OnMainStackTouch();
    EXPECT_TRUE(C("JC")->isUp);
    EXPECT_EQ(C("JC")->GetState(), Card::State::Moving);
    EXPECT_TRUE(game_->isMovingCard);
    Settle();
    EXPECT_FALSE(game_->isMovingCard);
    EXPECT_EQ(C("JC")->GetLocalPosition(), (Eng::Vec3{0, 0, 1}));
}

TEST_F(StockTest, TurningTheWasteOverAndBack) {
    SetTable({{11, "5D"}, {12, "6D"}, {13, "AS 2S 3S 4S"}});
    score_->Init(-10, 0, 0);
    EXPECT_EQ(game_->OnMainStackTouch(), 2);
    EXPECT_EQ(Dump(14), "5D? 6D? 4S? 3S? 2S? AS?");  // the oldest waste card on top
    EXPECT_EQ(DumpAll(), "14: " + Dump(14));
    EXPECT_EQ(score_->GetScore(), 0);  // a negative score is cleared
    EXPECT_EQ(records_->Count(), 1);
    Settle();

    ASSERT_TRUE(Undo());
    Settle();
    EXPECT_EQ(DumpAll(), "11: 5D | 12: 6D | 13: AS 2S 3S 4S");
}

TEST_F(StockTest, AnEmptyStockAndWasteChangeNothing) {
    SetTable({{0, "KS"}});
    EXPECT_EQ(game_->OnMainStackTouch(), 0);
    EXPECT_EQ(DumpAll(), "0: KS");
    EXPECT_EQ(records_->Count(), 0);
    EXPECT_FALSE(game_->isMovingCard);
}

TEST_F(StockTest, PlayingTheTopOfTheFanClosesItAndOneUndoReopensIt) {
    SetTable({{13, "AS 2S"}, {12, "3S"}, {11, "4H"}, {0, "5S"}});
    score_->Init(20, 0, 0);
    int moves = 0;
    EventManager::Instance().AddListener(MsgType::Game_Card_Move, [&](const Message&) { ++moves; });
    Frame();

    ShareData::MoveToStack(C("4H"), S(0), true, 0.3f);
    game_->TestAfterMove();  // the after-move housekeeping
    EXPECT_EQ(DumpAll(), "0: 5S 4H | 11: 3S | 12: 2S | 13: AS");
    EXPECT_EQ(score_->GetScore(), 25);
    Settle();
    EXPECT_EQ(moves, 1);

    // The fan's shifts are the first batch of the move's record.
    ASSERT_EQ(records_->Count(), 1);
    const RecordList::Record& r = records_->records[0];
    EXPECT_EQ(r.cardList, (std::vector<Card*>{C("2S"), C("3S"), C("4H")}));
    EXPECT_EQ(r.originsStackList, (std::vector<Stack*>{S(13), S(12), S(11)}));
    EXPECT_EQ(r.moveOrder, (std::vector<int32_t>{0, 0, 1}));

    // A second check with the fan full again changes nothing.
    game_->CheckEmptyDiscardStack();
    EXPECT_EQ(records_->records[0].moveOrder, (std::vector<int32_t>{0, 0, 1}));

    ASSERT_TRUE(Undo());
    Settle();
    EXPECT_EQ(DumpAll(), "0: 5S | 11: 4H | 12: 3S | 13: AS 2S");
    EXPECT_EQ(score_->GetScore(), 15);  // -5 for the move, -5 for the undo
    EXPECT_EQ(records_->Count(), 0);
    EXPECT_EQ(moves, 1);  // undo moves are not announced
}

TEST_F(StockTest, FanClosingWithOnlyOlderCards) {
    // An empty W12 takes the top of W13; an empty W11 stays empty until the next move.
    SetTable({{13, "AS 2S"}, {11, "3H"}});
    records_->Add({C("KD")}, S(0));
    game_->CheckEmptyDiscardStack();
    EXPECT_EQ(DumpAll(), "11: 3H | 12: 2S | 13: AS");
    EXPECT_TRUE(game_->AddCardToMovementGameTest(C("3H")));
    EXPECT_FALSE(game_->AddCardToMovementGameTest(C("2S")));

    SetTable({{13, "AS 2S"}});
    game_->CheckEmptyDiscardStack();
    EXPECT_EQ(DumpAll(), "12: 2S | 13: AS");
    EXPECT_TRUE(game_->AddCardToMovementGameTest(C("2S")));
}

TEST_F(StockTest, AutoCompleteIsOfferedInDrawThreeOnlyWithAShortStockAndFan) {
    struct Case {
        int difficulty;
        std::vector<std::pair<int, std::string>> table;
        bool expected;
    } cases[] = {
        {1, {{0, "KS QH"}, {14, "2C? 3C? 4C?"}, {11, "5C"}, {12, "6C"}}, true},
        {1, {{0, "KS? QH"}}, false},
        {3, {{0, "KS QH"}, {11, "5C 6C"}}, false},
        {3, {{0, "KS QH"}, {14, "2C? 3C?"}}, false},
        {3, {{0, "KS QH"}, {12, "6C"}}, false},
        {3, {{0, "KS QH"}, {14, "2C?"}, {11, "5C"}}, true},
    };
    for (const auto& c : cases) {
        SetTable(c.table);
        SetDifficulty(c.difficulty);
        EXPECT_EQ(game_->AutoCompleteStartTest(), c.expected) << DumpAll() << " draw " << c.difficulty;
    }
}

}  // namespace
}  // namespace table_test
