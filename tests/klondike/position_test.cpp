// The shared Klondike position: apply and undo are exact inverses (cards, faces, foundation piles,
// hashes), the key does not see the order of the piles, and the legal moves obey the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "klondike/Position.h"

namespace {

using namespace Klon;

Position Shuffled(unsigned seed, int draw) {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    const int* piles[7];
    int sizes[7];
    int at = 24;
    for (int i = 0; i < 7; ++i) {
        piles[i] = deck.data() + at;
        sizes[i] = i + 1;
        at += i + 1;
    }
    return Position::Dealt(piles, sizes, deck.data(), 24, draw);
}

bool Same(const Position& a, const Position& b) {
    for (int i = 0; i < 7; ++i) {
        if (a.pile[i].n != b.pile[i].n || a.pile[i].down != b.pile[i].down) return false;
        if (std::memcmp(a.pile[i].c, b.pile[i].c, a.pile[i].n) != 0) return false;
        if (a.hash[i] != b.hash[i]) return false;
    }
    return std::memcmp(a.found, b.found, 4) == 0 && std::memcmp(a.slot, b.slot, 4) == 0 && a.n == b.n && a.p == b.p &&
           std::memcmp(a.talon, b.talon, size_t(a.n)) == 0 && a.downMask == b.downMask &&
           a.talonMask == b.talonMask && a.talonHash == b.talonHash;
}

// A random walk through legal moves: every move undone restores the position exactly, every
// position reached keeps its incremental hashes equal to ones computed afresh, and every move
// respects the rules of the table.
TEST(KlondikePosition, ApplyAndUndoAreExactInversesAlongRandomGames) {
    for (int draw : {1, 3}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            Position pos = Shuffled(seed, draw);
            std::mt19937 rng(seed * 7 + unsigned(draw));
            Move moves[MAX_MOVES];
            for (int step = 0; step < 150; ++step) {
                const int count = pos.legalMoves(moves);
                if (count == 0) break;
                for (int i = 0; i < count; ++i) {
                    const Move& m = moves[i];
                    const int card = m.kind == T2T   ? pos.pile[m.from].c[m.idx]
                                     : m.kind == T2F ? pos.pile[m.from].top()
                                     : m.kind == F2T ? cardOf(m.from, pos.found[m.from])
                                                     : pos.talon[m.from];
                    if (m.kind == T2F || m.kind == W2F) {
                        ASSERT_TRUE(pos.canFound(card));
                    } else {
                        const int host = pos.pile[m.to].top();
                        ASSERT_TRUE(host < 0 ? rankOf(card) == 13 : hosts(host, card)) << int(m.kind);
                    }
                    Position copy = pos;
                    Undo u = copy.apply(m);
                    EXPECT_EQ(u.card, card);
                    Position fresh = copy;
                    fresh.rehash();
                    ASSERT_TRUE(Same(copy, fresh)) << "hash drifted, kind " << int(m.kind);
                    copy.undo(u);
                    ASSERT_TRUE(Same(copy, pos)) << "undo of kind " << int(m.kind) << " seed " << seed;
                }
                pos.apply(moves[rng() % unsigned(count)]);
            }
        }
    }
}

TEST(KlondikePosition, KeyIgnoresPileOrderButNotTheCards) {
    Position a = Shuffled(5, 1);
    Position b = a;
    std::swap(b.pile[2], b.pile[5]);
    b.rehash();
    EXPECT_EQ(a.key(), b.key());
    Position c = a;
    std::swap(c.pile[2].c[0], c.pile[5].c[0]);  // two face-down cards trade places
    c.rehash();
    EXPECT_NE(a.key(), c.key());
}

TEST(KlondikePosition, AcesClaimTheFirstEmptyFoundationPileAndGiveItBack) {
    Position pos;
    pos.pile[0].n = 1;
    pos.pile[0].c[0] = uint8_t(cardOf(2, 1));
    pos.pile[1].n = 1;
    pos.pile[1].c[0] = uint8_t(cardOf(0, 1));
    pos.slot[0] = 3;  // a foundation pile already holds the ace of suit 3
    pos.found[3] = 1;
    pos.rehash();
    EXPECT_EQ(pos.foundationFor(cardOf(2, 1)), 1);
    EXPECT_EQ(pos.foundationFor(cardOf(3, 2)), 0);
    EXPECT_EQ(pos.foundationFor(cardOf(3, 3)), -1);
    Undo u = pos.apply(Move{T2F, 0, 0, 0, 0});
    pos.apply(Move{T2F, 1, 0, 0, 0});
    EXPECT_EQ(pos.slot[1], 2);
    EXPECT_EQ(pos.slot[2], 0);
    pos.undo(Undo{T2F, 1, 0, 0, uint8_t(cardOf(0, 1)), 0, 0});
    pos.undo(u);
    EXPECT_EQ(pos.slot[1], -1);
    EXPECT_EQ(pos.slot[2], -1);
    EXPECT_EQ(pos.pile[0].top(), cardOf(2, 1));
}

}  // namespace
