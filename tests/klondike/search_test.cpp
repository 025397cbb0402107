// The search from any position, as the game asks it in the middle of a game: a position proved
// winnable whose found plan really wins from where it lies, a single move that turns it into one
// proved lost, and a cancel request that ends a long search at once with no claim.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "klondike/Solver.h"
#include "tests/klondike/GameDeal.h"

namespace {

using namespace Klon;

using KlonTest::GameDeal;

PlanStep StepOf(const Position& pos, const Move& m) {
    switch (m.kind) {
        case T2T: return {pos.pile[m.from].c[m.idx], m.to};
        case T2F: return {uint8_t(pos.pile[m.from].top()), uint8_t(FOUNDATION_DEST)};
        case W2T: return {pos.talon[m.from], m.to};
        case W2F: return {pos.talon[m.from], uint8_t(FOUNDATION_DEST)};
        default: return {uint8_t(cardOf(m.from, pos.found[m.from])), m.to};
    }
}

// Plays `card` to `dest` (a pile, or FOUNDATION_DEST); false when no legal move does that.
bool Play(Position& pos, int card, int dest) {
    Move moves[MAX_MOVES];
    const int n = pos.legalMoves(moves);
    for (int i = 0; i < n; ++i) {
        const PlanStep s = StepOf(pos, moves[i]);
        if (s.card == card && s.dest == dest) {
            pos.apply(moves[i]);
            return true;
        }
    }
    return false;
}

// A draw-3 deal; after the jack of spades onto pile 0 and the ace of diamonds from the waste to a
// foundation it is still winnable, and putting the two of hearts from the waste onto pile 1 loses it.
const char* kDeal =
    "48,23,40,50,37,11,16,28,46,20,38,45,18,42,7,26,47,43,39,14,21,9,1,3,41,34,15,4,30,10,13,35,36,33,44,0,27,"
    "32,5,8,51,31,19,12,2,49,29,22,25,6,17,24";
// Decided by neither of two solvers in 10 s: a long search.
const char* kHardDeal =
    "27,0,47,37,33,24,15,29,22,25,20,23,10,19,41,2,21,28,31,6,4,26,5,12,17,7,48,35,1,36,39,42,43,34,9,46,50,51,"
    "18,30,49,8,40,11,38,45,44,3,16,13,14,32";

Budget Nodes(uint64_t n) {
    Budget b;
    b.seconds = 1e6;  // decided by the node count alone, so the verdict is the same on any machine
    b.maxNodes = n;
    return b;
}

TEST(Search, AMidGameTableIsProvedWinnableAndOneMoveLosesIt) {
    Position pos = GameDeal(kDeal, 3);
    const int jackOfSpades = cardOf(0, 11), aceOfDiamonds = cardOf(3, 1), twoOfHearts = cardOf(1, 2);
    ASSERT_TRUE(Play(pos, jackOfSpades, 0));
    ASSERT_TRUE(Play(pos, aceOfDiamonds, FOUNDATION_DEST));

    SearchResult won = Search(pos, Nodes(2'000'000));
    ASSERT_EQ(won.verdict, Verdict::Solved);
    // The plan is a win from this table, not from the deal.
    Position replay = pos;
    for (const PlanStep& s : won.plan) ASSERT_TRUE(Play(replay, s.card, s.dest)) << "card " << int(s.card);
    EXPECT_TRUE(replay.won());

    ASSERT_TRUE(Play(pos, twoOfHearts, 1));
    SearchResult lost = Search(pos, Nodes(2'000'000));
    EXPECT_EQ(lost.verdict, Verdict::Unsolvable);
    EXPECT_TRUE(lost.plan.empty());
}

TEST(Search, ACancelRequestEndsTheSearchUndecided) {
    const Position pos = GameDeal(kHardDeal, 1);
    std::atomic<bool> cancel{true};
    Budget b = Nodes(0);  // no limit but the cancel request
    b.cancel = &cancel;
    SearchResult r = Search(pos, b);
    EXPECT_EQ(r.verdict, Verdict::Undecided);
    EXPECT_TRUE(r.stats.cancelled);
    EXPECT_LE(r.stats.nodes, 1024u);

    // Unset, the same budget runs on: a node limit ends it instead, still with no claim.
    cancel = false;
    r = Search(pos, Nodes(5000));
    EXPECT_EQ(r.verdict, Verdict::Undecided);
    EXPECT_FALSE(r.stats.cancelled);
}

}  // namespace
