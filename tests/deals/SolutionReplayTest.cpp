// Solutions written by the solver replay as wins on a table that follows the game's rules, fan
// included; the replayer itself is checked against the fan's behaviour first.

#include "Replay.h"
#include "tools/deals/Generate.h"
#include "tools/deals/Solver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ReplayCheck::Table;

std::vector<int> cards(const Table& t, int stack) {
    std::vector<int> out;
    for (const auto& s : t.stack(stack)) out.push_back(s.card);
    return out;
}

// Identity deck: the stock holds ids 0..23 with 23 on top; pile 0 gets 51, pile 6 ends with 24 on top.
Deals::DealIds identity() {
    Deals::DealIds ids;
    for (int i = 0; i < 52; ++i) ids[i] = i;
    return ids;
}

TEST(Replayer, DealsAndDrawsLikeTheGame) {
    Table t(identity(), 3);
    EXPECT_EQ(cards(t, 0), std::vector<int>({51}));
    EXPECT_EQ(cards(t, 6), std::vector<int>({45, 39, 34, 30, 27, 25, 24}));
    EXPECT_EQ(t.stack(14).size(), 24u);
    std::string why;
    ASSERT_TRUE(t.play("M:14", why));
    EXPECT_EQ(cards(t, 13), std::vector<int>({23}));
    EXPECT_EQ(cards(t, 12), std::vector<int>({22}));
    EXPECT_EQ(cards(t, 11), std::vector<int>({21}));
    ASSERT_TRUE(t.play("M:14", why));
    EXPECT_EQ(cards(t, 13), std::vector<int>({23, 22, 21, 20}));
    EXPECT_EQ(cards(t, 11), std::vector<int>({18}));
    // Only W11's card can be taken while it holds one.
    EXPECT_FALSE(t.play("T:12-0-0", why));
    // 18 is the 6 of suit 2 (red), it goes on no pile here; take it round to an empty stock instead.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(t.play("M:14", why));
    EXPECT_TRUE(t.stack(14).empty());
    EXPECT_EQ(cards(t, 11), std::vector<int>({0}));
    ASSERT_TRUE(t.play("M:14", why));  // turn the waste over
    EXPECT_EQ(t.stack(14).size(), 24u);
    EXPECT_EQ(t.stack(14).back().card, 23);
    EXPECT_TRUE(t.stack(11).empty() && t.stack(12).empty() && t.stack(13).empty());
}

TEST(Replayer, ClosesTheFanAfterAPlay) {
    // Put the 7 of suit 1 (id 6) where draw 1 turns it third, under a red 8 on pile 0 (id 20).
    Deals::DealIds ids = identity();
    std::swap(ids[51], ids[20]);  // pile 0: id 20, the 8 of suit 2
    std::swap(ids[21], ids[6]);   // the third card drawn: id 6
    Table t(ids, 1);
    std::string why;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.play("M:14", why));
    EXPECT_EQ(cards(t, 13), std::vector<int>({23}));
    EXPECT_EQ(cards(t, 12), std::vector<int>({22}));
    EXPECT_EQ(cards(t, 11), std::vector<int>({6}));
    ASSERT_TRUE(t.play("T:11-0-0", why)) << why;
    EXPECT_EQ(cards(t, 0), std::vector<int>({20, 6}));
    EXPECT_EQ(cards(t, 11), std::vector<int>({22}));
    EXPECT_EQ(cards(t, 12), std::vector<int>({23}));
    EXPECT_TRUE(t.stack(13).empty());
    EXPECT_FALSE(t.play("T:0-1-7", why));  // a 7 on an empty foundation
    EXPECT_FALSE(t.play("M:15", why));
}

// Seeded random deals at both draw counts: every solution the solver writes wins on the replayer.
TEST(SolverSolutions, ReplayAsWins) {
    Deals::Budget budget;
    budget.seconds = 0.3;
    for (int draw : {1, 3}) {
        int solved = 0;
        for (uint64_t i = 0; i < 40; ++i) {
            auto deal = Deals::shuffledDeal(424242, i);
            auto r = Deals::solve(deal, draw, budget);
            ASSERT_TRUE(r.error.empty()) << r.error;
            if (r.verdict != Deals::Verdict::Solved) continue;
            ++solved;
            auto o = ReplayCheck::replay(deal, draw, r.moves);
            EXPECT_TRUE(o.won) << "draw " << draw << " deal " << i << ": " << o.error;
        }
        EXPECT_GT(solved, 25) << "draw " << draw;
    }
}

TEST(Generator, WritesRatedUniqueDeals) {
    Deals::GenerateOptions o;
    o.draw = 3;
    o.count = 6;
    o.seed = 99;
    o.seconds = 0.3;
    o.jobs = 2;
    Deals::GenerateSummary s;
    auto deals = Deals::generateDeals(o, nullptr, &s);
    ASSERT_EQ(deals.size(), 6u);
    std::set<int> ids;
    for (const auto& d : deals) {
        ids.insert(d.id);
        EXPECT_EQ(d.draw, 3);
        EXPECT_GT(d.difficultyRate, 0);
        EXPECT_TRUE(ReplayCheck::replay(d.cards, 3, d.moves).won);
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(s.faults, 0u);
}

}  // namespace
