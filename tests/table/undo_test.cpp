// The shared move operation, the undo history batch by batch, and the score record.
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using UndoTest = TableTest;

// Taking 4H away lets the fan close behind it: 3S goes from 12 to 11 and 2S from 13 to 12. Those
// shifts join the move's record as batch 0 and 4H becomes batch 1, so they are taken back first.
// In the other order 4H would land on 3S, which still lies on 11.
TEST_F(UndoTest, UndoReversesTheNewestRecordBatchByBatch) {
    SetTable({{13, "AS 2S"}, {12, "3S"}, {11, "4H"}, {0, "5S"}});
    ShareData::MoveToStack(C("4H"), S(0), true, 0.3f);
    Frame();
    game_->CheckEmptyDiscardStack();
    Settle();
    RecordList::Record* r = records_->Last();
    ASSERT_NE(r, nullptr);

    r->UndoMore();  // batch 0: the fan's shifts
    EXPECT_EQ(DumpAll(), "0: 5S 4H | 12: 3S | 13: AS 2S");
    // An undone batch leaves the record and the rest keep their numbers: {0, 0, 1} becomes {1},
    // not {0}.
    EXPECT_EQ(r->moveOrder, std::vector<int32_t>{1});
    Settle();
    r->UndoMore();  // batch 1: the move
    EXPECT_EQ(DumpAll(), "0: 5S | 11: 4H | 12: 3S | 13: AS 2S");
    // This is the last use of r, because the next call removes the record it points to.
    EXPECT_FALSE(r->HasMoreToDo());
    EXPECT_FALSE(records_->HasMoreToUndo());  // drops the used-up record
    EXPECT_EQ(records_->Count(), 0);
    EXPECT_FALSE(records_->Undo());
}

TEST_F(UndoTest, UndoOfAMoveThatRevealedACard) {
    SetTable({{0, "9S? 8D"}, {1, "9C"}});
    score_->Init(20, 0, 0);
    ShareData::MoveToStack(C("8D"), S(1), true, 0.3f);
    // The flip has to follow the move: 9S is the top card only once 8D has left, and a flip is
    // kept only when there is a record to hold it.
    S(0)->FlipTopCardUp();  // the dragged run's reveal
    EXPECT_EQ(score_->GetScore(), 25);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 9S | 1: 9C 8D");

    ASSERT_TRUE(Undo());
    Settle();
    EXPECT_EQ(DumpAll(), "0: 9S? 8D | 1: 9C");
    EXPECT_EQ(score_->GetScore(), 15);  // -5 the reveal, 0 the run, -5 the cost
    // The single step is the undo's own; neither the move nor the reveal counted one here.
    EXPECT_EQ(score_->GetStep(), 1);
    ExpectConsistent();
}

TEST_F(UndoTest, UndoOfARunRebuildsThePileInOrder) {
    SetTable({{2, "KD QS JH"}, {5, ""}});
    ShareData::MoveToStack(std::vector<Card*>{C("KD"), C("QS"), C("JH")}, S(5), true, 0.3f);
    Settle();
    EXPECT_EQ(DumpAll(), "5: KD QS JH");
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(C("KD")->GetLocalPosition().y, 0);
    // JH is the third card of the pile, so it lies two spacings below KD; y falls as the pile
    // grows.
    EXPECT_FLOAT_EQ(C("JH")->GetLocalPosition().y, -2 * S(5)->spacing);
    ASSERT_TRUE(Undo());
    Settle();
    EXPECT_EQ(DumpAll(), "2: KD QS JH");
}

TEST_F(UndoTest, MoveOptions) {
    int announced = 0;
    EventManager::Instance().AddListener(MsgType::Game_Card_Move, [&](const Message&) { ++announced; });
    Frame();
    struct Case {
        int option;
        bool autoPlay;
        int records;
        int score;
        int announced;
    } cases[] = {
        {ShareData::OPTION_NORMAL, false, 1, 10, 1},   {ShareData::OPTION_NORMAL, true, 1, 10, 0},
        {ShareData::OPTION_NO_RECORD, false, 0, 0, 0}, {ShareData::OPTION_REVERSED_RECORD, false, 1, 10, 0},
        {ShareData::OPTION_MAGIC, false, 0, 10, 0},
        {ShareData::OPTION_UNDO, false, 0, 10, 0},  // takes back -10: taking a card off a foundation
    };
    // Each case plays AC from a table pile to an empty foundation, worth 10. SetTable starts every
    // round with no records and no score, so the expected numbers are totals and not differences.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetTable({{3, "AC"}});
        // The listener stays registered through all the cases and adds to the same counter, so the
        // counter is cleared before each move.
        announced = 0;
        game_->isAutoPlay = c.autoPlay;
        ShareData::MoveToStack(C("AC"), S(7), c.option, true, 0.3f);
        EXPECT_EQ(Dump(7), "AC");  // the lists change at once
        EXPECT_TRUE(game_->isMovingCard);
        // Thirty frames are enough for the 0.3 second flight to land. The announcement is counted
        // only after that, so a late one is seen too.
        Frames(30);
        EXPECT_FALSE(game_->isMovingCard);
        EXPECT_EQ(records_->Count(), c.records);
        EXPECT_EQ(score_->GetScore(), c.score);
        EXPECT_EQ(announced, c.announced);
    }
    game_->isAutoPlay = false;

    // Without animation everything is done before the call returns.
    SetTable({{3, "AC"}});
    announced = 0;
    ShareData::MoveToStack(C("AC"), S(7), false, 0.3f);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(game_->isMovingCard);
    EXPECT_TRUE(C("AC")->IsIdel());

    // A card already on its destination is skipped, and the move still completes.
    announced = 0;
    // Animation is asked for, yet no frame runs before the checks: with no card left to fly, the
    // move has to finish inside the call.
    ShareData::MoveToStack(C("AC"), S(7), true, 0.3f);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(game_->isMovingCard);
}

TEST_F(UndoTest, ReversedRecordListsTheCardsBackwards) {
    SetTable({{11, "5D"}, {12, "6D"}});
    ShareData::MoveToStack(std::vector<Card*>{C("5D"), C("6D")}, S(14), ShareData::OPTION_REVERSED_RECORD, false, 0);
    ASSERT_EQ(records_->Count(), 1);
    // Cards and origins are reversed together, so each index still pairs a card with the stack it
    // came from: 6D with 12, 5D with 11.
    EXPECT_EQ(records_->records[0].cardList, (std::vector<Card*>{C("6D"), C("5D")}));
    EXPECT_EQ(records_->records[0].originsStackList, (std::vector<Stack*>{S(12), S(11)}));
}

TEST_F(UndoTest, HistoryEdges) {
    SetTable({{0, "5S"}});
    records_->AddToLastEntry(C("5S"), S(3));  // no record yet: makes one
    ASSERT_EQ(records_->Count(), 1);
    EXPECT_EQ(records_->records[0].moveOrder, std::vector<int32_t>{0});
    records_->AddToLastEntry({}, {});  // nothing to add: no empty record either
    EXPECT_EQ(records_->Count(), 1);
    // A flip is attached to the newest record and makes none of its own, which is why the same
    // call changes nothing once the history is empty.
    records_->AddFlip(C("5S"));
    EXPECT_EQ(records_->records[0].flipCards.size(), 1u);
    records_->DeleteLast();
    EXPECT_EQ(records_->Count(), 0);
    records_->AddFlip(C("5S"));  // with no record, nothing
    EXPECT_EQ(records_->Count(), 0);
    EXPECT_FALSE(Undo());
    EXPECT_EQ(score_->GetStep(), 0);  // a refused undo costs nothing
}

TEST_F(UndoTest, SaveDataRoundTrip) {
    SetTable({{0, "5S 4H"}, {1, "9C"}});
    records_->Add({C("4H")}, S(11));
    // The added entry goes in front as batch 0 and pushes the existing one back: 4H, recorded
    // first, moves from batch 0 to batch 1. This is the same order a closing fan leaves.
    records_->AddToLastEntry({C("9C")}, {S(12)});
    records_->AddFlip(C("5S"));
    auto saved = records_->GetSaveData();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].cards, (std::vector<int32_t>{CardId("9C"), CardId("4H")}));
    EXPECT_EQ(saved[0].origins, (std::vector<int32_t>{12, 11}));
    EXPECT_EQ(saved[0].orders, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(saved[0].flips, std::vector<int32_t>{CardId("5S")});

    records_->Load(saved);
    // Loading replaces the history and does not append to it, or two records would come back here.
    EXPECT_EQ(records_->GetSaveData(), saved);

    // Short "orders" load as batch 0; unknown ids drop their entry.
    records_->Load({RecordSaveData{{CardId("9C"), 77, CardId("4H")}, {12, 3, 11}, {2}, {}}});
    EXPECT_EQ(records_->records[0].cardList, (std::vector<Card*>{C("9C"), C("4H")}));
    // 9C keeps its order 2. Id 77 belongs to no card and is dropped, and 4H, which has no order in
    // the short list, gets 0.
    EXPECT_EQ(records_->records[0].moveOrder, (std::vector<int32_t>{2, 0}));
}

TEST_F(UndoTest, ScoreRecord) {
    struct UndoCost {
        int before, after;
    } costs[] = {{3, 0}, {12, 7}, {5, 0}, {0, 0}};
    // An undo costs 5 points but stops at zero, so 12 gives 7 and 3 gives 0. It also counts as a
    // step forward, 10 to 11.
    for (const auto& c : costs) {
        score_->Init(c.before, 10, 0);
        score_->Undo();
        EXPECT_EQ(score_->GetScore(), c.after) << c.before;
        EXPECT_EQ(score_->GetStep(), 11);
    }

    // A foundation card back to the table costs 10, and its undo gives them back.
    SetTable({{8, "AH 2H"}, {2, "3S"}});
    score_->Init(4, 0, 0);
    ShareData::MoveToStack(C("2H"), S(2), false, 0);
    EXPECT_EQ(score_->GetScore(), -6);
    // Undoing through the history itself leaves out the 5 points that the fixture's Undo charges:
    // -6 + 10 = 4, not -1.
    ASSERT_TRUE(records_->Undo());
    Settle();
    EXPECT_EQ(score_->GetScore(), 4);

    // Taking back a move never leaves a negative score.
    SetTable({{8, "AH 2H"}, {2, "3S"}});
    ShareData::MoveToStack(C("2H"), S(2), false, 0);
    // The score is set after the move so that giving back 10 still leaves it below zero: -15 + 10
    // = -5, which is then raised to 0.
    score_->Init(-15, 0, 0);
    ASSERT_TRUE(records_->Undo());
    Settle();
    EXPECT_EQ(score_->GetScore(), 0);

    struct Bonus {
        int steps, score;
    } bonuses[] = {{150, 150}, {199, 101}, {200, 100}, {250, 100}, {0, 300}};
    // The bonus is 200 less the steps taken and is never negative. From a score of 100, 150 steps
    // add 50, 199 add 1, and 200 or more add nothing.
    for (const auto& b : bonuses) {
        score_->Init(100, b.steps, 0);
        score_->AddExtraScore();
        EXPECT_EQ(score_->GetScore(), b.score) << b.steps;
    }

    score_->Init(1, 2, 65);
    // Time is kept in seconds: 65 + 2 = 67, shown as one minute and seven seconds.
    score_->AddTime(2);
    score_->AddStep();
    EXPECT_EQ(score_->GetTime(), 67);
    EXPECT_EQ(score_->GetStep(), 3);
    EXPECT_EQ(score_->TimeString(), "01:07");
    score_->Reset();
    EXPECT_EQ(score_->GetScore() + score_->GetStep() + score_->GetTime(), 0);
}

}  // namespace
}  // namespace table_test
