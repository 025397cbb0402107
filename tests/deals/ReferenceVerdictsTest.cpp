// The solver against deals whose verdicts two other solvers agree on.

#include "TestDeals.h"
#include "Replay.h"
#include "tools/deals/Solver.h"

#include <gtest/gtest.h>

namespace {

TEST(ReferenceVerdicts, FileIsComplete) {
    auto rows = DealsTest::loadReference();
    ASSERT_EQ(rows.size(), 600u);
}

// Every other deal at both draw counts with a short budget, so the run stays short: a solvable deal
// must never be called unsolvable, and an unsolvable one never solved with a solution that wins.
TEST(ReferenceVerdicts, SolverNeverContradictsTheReference) {
    auto rows = DealsTest::loadReference();
    Deals::Budget budget;
    budget.seconds = 0.25;
    int decided = 0, checked = 0;
    for (const auto& row : rows) {
        if (row.deal % 2) continue;
        ++checked;
        auto r = Deals::solve(row.cards, row.draw, budget);
        SCOPED_TRACE("deal " + std::to_string(row.deal) + " draw " + std::to_string(row.draw));
        EXPECT_TRUE(r.error.empty()) << r.error;
        if (r.verdict != Deals::Verdict::Undecided) ++decided;
        if (row.verdict == "solvable") {
            EXPECT_NE(r.verdict, Deals::Verdict::Unsolvable);
        }
        if (r.verdict == Deals::Verdict::Solved) {
            auto o = ReplayCheck::replay(row.cards, row.draw, r.moves);
            if (row.verdict == "unsolvable")
                ADD_FAILURE() << "solved a deal the reference calls unsolvable; replay won: " << o.won;
            else
                EXPECT_TRUE(o.won) << o.error;
        }
    }
    // Not a speed check: a solver that decides little here has lost a rule or a reduction.
    EXPECT_GT(decided, checked / 2);
}

}  // namespace
