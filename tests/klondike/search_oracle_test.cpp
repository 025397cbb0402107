// The search's verdicts against a plain exhaustive search on small endgames: each suit lies on its
// foundation up to some rank and the rest lie dealt out over a few piles and a short talon. The plain
// search uses the legal moves alone, keys states by every field (the waste count included) and
// applies none of the search's reductions, so any reduction that drops the only winning line, or
// a table key that merges positions which differ, shows up as a wrong verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <string>
#include <vector>

#include "klondike/Solver.h"

namespace {

using namespace Klon;

// Each suit up to a random rank on its foundation, the cards above it shuffled out: `talonSize` to
// the talon, the rest over `piles` piles with only the top card face up (the deal's shape).
Position Endgame(std::mt19937& rng, int piles, int talonSize, int draw) {
    std::vector<int> cards;
    int low[4];
    for (int s = 0; s < 4; ++s) {
        low[s] = 8 + int(rng() % 5);
        for (int r = low[s]; r <= 13; ++r) cards.push_back(cardOf(s, r));
    }
    std::shuffle(cards.begin(), cards.end(), rng);
    std::vector<int> pile[7];
    for (size_t i = size_t(talonSize); i < cards.size(); ++i) pile[rng() % unsigned(piles)].push_back(cards[i]);
    const int* ptr[7];
    int sizes[7];
    for (int i = 0; i < 7; ++i) {
        ptr[i] = pile[i].data();
        sizes[i] = int(pile[i].size());
    }
    Position pos = Position::Dealt(ptr, sizes, cards.data(), talonSize, draw);
    for (int s = 0; s < 4; ++s) pos.found[s] = uint8_t(low[s] - 1);
    for (int k = 0; k < 4; ++k) pos.slot[k] = int8_t(k);
    return pos;
}

std::string StateOf(const Position& pos) {
    std::string s;
    for (const Pile& pl : pos.pile) {
        s.append(reinterpret_cast<const char*>(pl.c), pl.n);
        s += char(100 + pl.down);
    }
    s.append(reinterpret_cast<const char*>(pos.talon), size_t(pos.n));
    s += char(100 + pos.p);
    s.append(reinterpret_cast<const char*>(pos.found), 4);
    return s;
}

// Depth first with its own stack: lines run thousands of moves deep.
bool PlainWin(Position pos) {
    struct Frame {
        std::vector<Move> moves;
        size_t next = 0;
        Undo undo{};
    };
    std::unordered_set<std::string> seen{StateOf(pos)};
    std::vector<Frame> stack(1);
    stack[0].moves.resize(MAX_MOVES);
    stack[0].moves.resize(size_t(pos.legalMoves(stack[0].moves.data())));
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.moves.size()) {
            const Undo u = f.undo;
            stack.pop_back();
            if (!stack.empty()) pos.undo(u);
            continue;
        }
        const Undo u = pos.apply(f.moves[f.next++]);
        if (pos.won()) return true;
        if (!seen.insert(StateOf(pos)).second) {
            pos.undo(u);
            continue;
        }
        Frame g;
        g.undo = u;
        g.moves.resize(MAX_MOVES);
        g.moves.resize(size_t(pos.legalMoves(g.moves.data())));
        stack.push_back(std::move(g));
    }
    return false;
}

TEST(SearchOracle, VerdictsMatchAPlainExhaustiveSearchOnEndgames) {
    std::mt19937 rng(20261225);
    for (int draw : {1, 3}) {
        int wins = 0, losses = 0;
        for (int trial = 0; trial < 120; ++trial) {
            const int piles = 2 + int(rng() % 3);
            const int talonSize = 3 + int(rng() % 6);
            Position pos = Endgame(rng, piles, talonSize, draw);
            const bool winnable = PlainWin(pos);
            Budget b;
            b.seconds = 1e6;  // exhausts: the endgames are small
            const SearchResult r = Search(pos, b);
            SCOPED_TRACE("draw " + std::to_string(draw) + " trial " + std::to_string(trial));
            ASSERT_EQ(r.verdict, winnable ? Verdict::Solved : Verdict::Unsolvable);
            winnable ? ++wins : ++losses;
        }
        // Both verdicts must be common, or the comparison shows little.
        EXPECT_GE(wins, 10) << "draw " << draw;
        EXPECT_GE(losses, 10) << "draw " << draw;
    }
}

}  // namespace
