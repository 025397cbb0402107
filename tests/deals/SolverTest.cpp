// Verdicts that rest on the solver's own reasoning rather than on a found win.

#include "TestDeals.h"
#include "tools/deals/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a deck order that deals the given pile bottoms (bottom first) and fills the rest of the
// deck with the remaining cards in id order.
Deals::DealIds dealWithPiles(const std::array<std::vector<int>, 7>& wanted) {
    std::array<int, 52> ids;
    ids.fill(-1);
    std::vector<bool> used(52, false);
    int next = 51;
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p, --next)
            if (row < int(wanted[p].size())) {
                ids[next] = wanted[p][row];
                used[wanted[p][row]] = true;
            }
    int fill = 0;
    for (auto& id : ids) {
        if (id >= 0) continue;
        while (used[fill]) ++fill;
        id = fill;
        used[fill] = true;
    }
    return ids;
}

TEST(Solver, ProvesASealedDealAtOnce) {
    // Pile 6 holds, from the bottom: both black sixes, the three of hearts, then the five of
    // hearts. The five can reach neither its foundation nor a six.
    const int sixSpades = Deals::cardOf(0, 6), sixClubs = Deals::cardOf(2, 6);
    const int threeHearts = Deals::cardOf(1, 3), fiveHearts = Deals::cardOf(1, 5);
    std::array<std::vector<int>, 7> piles;
    piles[6] = {sixSpades, sixClubs, threeHearts, fiveHearts};
    auto deal = dealWithPiles(piles);
    auto lay = Deals::layoutOf(deal);
    ASSERT_EQ(lay.piles[6][3], fiveHearts);
    Deals::Budget budget;
    budget.seconds = 5;
    auto r = Deals::solve(deal, 3, budget);
    EXPECT_EQ(r.verdict, Deals::Verdict::Unsolvable);
    EXPECT_EQ(r.stats.nodes, 0u);

    // With a king in the five's place nothing is sealed.
    piles[6][3] = Deals::cardOf(1, 13);
    budget.maxNodes = 100;
    EXPECT_NE(Deals::solve(dealWithPiles(piles), 3, budget).stats.nodes, 0u);
}

TEST(Solver, ABudgetThatRunsOutIsNoProof) {
    Deals::Budget budget;
    budget.maxNodes = 50;
    for (const auto& row : DealsTest::loadReference()) {
        if (row.deal > 40) break;
        auto r = Deals::solve(row.cards, row.draw, budget);
        SCOPED_TRACE("deal " + std::to_string(row.deal) + " draw " + std::to_string(row.draw));
        if (row.verdict == "solvable") {
            EXPECT_NE(r.verdict, Deals::Verdict::Unsolvable);
        }
        EXPECT_LE(r.stats.nodes, 60u);
    }
}

TEST(Solver, TinyTableEndsUndecided) {
    auto rows = DealsTest::loadReference();
    Deals::Budget budget;
    budget.maxTableBytes = 1;  // the smallest table there is: it fills long before any proof
    int undecided = 0;
    for (const auto& row : rows) {
        if (row.verdict != "unsolvable") continue;
        auto r = Deals::solve(row.cards, row.draw, budget);
        if (r.verdict == Deals::Verdict::Undecided) {
            ++undecided;
            EXPECT_TRUE(r.stats.tableFull);
            break;
        }
    }
    EXPECT_EQ(undecided, 1);
}

}  // namespace
