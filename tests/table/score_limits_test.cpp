// The score record at the limits of its types: values restored from a saved game may sit anywhere,
// and every change then holds at the limit instead of overflowing.
#include <functional>
#include <limits>

#include "table/GameScore.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kTimeMax = std::numeric_limits<int64_t>::max();

class ScoreLimitsTest : public TableTest {};

TEST_F(ScoreLimitsTest, EveryChangeHoldsAtTheLimits) {
    struct Case {
        const char* what;
        int32_t score, step;
        int64_t time;
        std::function<void()> act;
        int32_t scoreAfter, stepAfter;
        int64_t timeAfter;
    };
    auto toFoundation = [this] { ShareData::MoveToStack(C("AS"), S(7), false, 0); };  // worth +10
    auto offFoundation = [this] { ShareData::MoveToStack(C("2H"), S(2), false, 0); };  // worth -10
    const Case cases[] = {
        {"a move's points", kMax - 3, 0, 0, toFoundation, kMax, 0, 0},
        {"a move's cost", kMin + 3, 0, 0, offFoundation, kMin, 0, 0},
        {"a step", 0, kMax, 0, [this] { score_->AddStep(); }, 0, kMax, 0},
        {"a second of play", 0, 0, kTimeMax, [this] { score_->AddTime(1); }, 0, 0, kTimeMax},
        {"the undo cost", kMin, kMax, 0, [this] { score_->Undo(); }, 0, kMax, 0},
        {"the win bonus", kMax - 50, 10, 0, [this] { score_->AddExtraScore(); }, kMax, 10, 0},
        {"the win bonus after negative steps", 0, kMin, 0, [this] { score_->AddExtraScore(); }, 200,
         kMin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTable({{0, "AS"}, {8, "AH 2H"}, {2, "3S"}});
        score_->Init(c.score, c.step, c.time);
        c.act();
        EXPECT_EQ(score_->GetScore(), c.scoreAfter);
        EXPECT_EQ(score_->GetStep(), c.stepAfter);
        EXPECT_EQ(score_->GetTime(), c.timeAfter);
    }

    // Undoing gives points back (a move off a foundation) or takes them (a move onto one).
    struct UndoCase {
        std::function<void()> move;
        int32_t scoreBeforeUndo, scoreAfter;
    } undos[] = {{offFoundation, kMax - 3, kMax}, {toFoundation, kMin + 3, 0}};
    for (const UndoCase& u : undos) {
        SCOPED_TRACE(u.scoreBeforeUndo);
        SetTable({{0, "AS"}, {8, "AH 2H"}, {2, "3S"}});
        u.move();
        Settle();
        score_->Init(u.scoreBeforeUndo, 0, 0);
        ASSERT_TRUE(records_->Undo());
        Settle();
        EXPECT_EQ(score_->GetScore(), u.scoreAfter);
    }

    score_->Init(0, 0, kTimeMax);
    EXPECT_EQ(score_->TimeString(), GameScore::FormatTime(kMax)) << "the longest time shown, not a wrapped one";
}

}  // namespace
}  // namespace table_test
