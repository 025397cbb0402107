/*
 * Builds a position from a deal, computes its hashes from scratch, and lists what can be played
 * from it. Dealt fills the piles, the talon and the card masks first and calls rehash last,
 * because the hash of a tableau card depends on its bit in downMask. legalMoves and cycleTops only
 * read the position, and both treat the talon as one sequence split at p.
 */
#include "klondike/Position.h"

namespace Klon {

namespace {

constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// The seed is fixed, so every run gets the same keys and equal positions hash alike.
Keys::Keys() {
    uint64_t s = 0x5EEDCA4D5EEDCA4Dull;
    for (auto& a : pile)
        for (auto& b : a)
            for (auto& c : b) c = splitmix(s);
    for (auto& t : talon) t = splitmix(s);
    reach = splitmix(s);
}

const Keys KEYS;

Position Position::Dealt(const int* const piles[7], const int pileSizes[7], const int* stock, int stockSize,
                         int draw) {
    Position pos;
    pos.draw = draw;
    for (int i = 0; i < 7; ++i) {
        Pile& pl = pos.pile[i];
        pl.n = uint8_t(pileSizes[i]);
        pl.down = uint8_t(pl.n ? pl.n - 1 : 0);
        for (int k = 0; k < pl.n; ++k) {
            pl.c[k] = uint8_t(piles[i][k]);
            if (k < pl.down) pos.downMask |= bit(piles[i][k]);
        }
    }
    // The stock comes bottom first but is drawn from the top, so it is stored reversed and
    // talon[0] is the first card drawn; p stays 0.
    for (int k = stockSize - 1; k >= 0; --k) {
        pos.talon[pos.n++] = uint8_t(stock[k]);
        pos.talonMask |= bit(stock[k]);
    }
    pos.rehash();
    return pos;
}

void Position::rehash() {
    for (int i = 0; i < 7; ++i) {
        hash[i] = 0;
        for (int k = 0; k < pile[i].n; ++k) {
            const int c = pile[i].c[k];
            hash[i] ^= KEYS.pile[k][c][faceDown(c) ? 1 : 0];
        }
    }
    talonHash = 0;
    // XOR leaves out the order of the talon cards, unlike the tableau keys, which include the
    // place in the pile.
    for (int k = 0; k < n; ++k) talonHash ^= KEYS.talon[talon[k]];
}

int Position::legalMoves(Move* out) const {
    int count = 0;
    auto add = [&](Kind kind, int from, int idx, int to) {
        if (count < MAX_MOVES) out[count++] = Move{uint8_t(kind), uint8_t(from), uint8_t(idx), uint8_t(to), 0};
    };
    // Every destination pile for a card: an empty pile takes a king, any other the next lower card
    // of the other colour.
    auto toPiles = [&](Kind kind, int from, int idx, int card, int except) {
        for (int b = 0; b < 7; ++b) {
            if (b == except) continue;
            const int top = pile[b].top();
            if (top < 0 ? rankOf(card) == 13 : (!faceDown(top) && hosts(top, card))) add(kind, from, idx, b);
        }
    };
    for (int a = 0; a < 7; ++a) {
        const Pile& pa = pile[a];
        if (pa.n == 0) continue;
        const int top = pa.c[pa.n - 1];
        if (!faceDown(top) && canFound(top)) add(T2F, a, pa.n - 1, 0);
        // Each face-up card can lead a move that takes along the cards above it, so only the
        // leading card must fit.
        for (int idx = pa.down; idx < pa.n; ++idx) toPiles(T2T, a, idx, pa.c[idx], a);
    }
    const uint32_t reach = reachable();
    for (int i = 0; i < n; ++i) {
        if (!(reach & (1u << i))) continue;
        const int c = talon[i];
        if (canFound(c)) add(W2F, i, 0, 0);
        toPiles(W2T, i, 0, c, -1);
    }
    for (int s = 0; s < 4; ++s)
        if (found[s] > 0) toPiles(F2T, s, 0, cardOf(s, found[s]), -1);
    return count;
}

int Position::cycleTops(uint8_t* out) const {
    int count = 0;
    uint64_t seen = 0;
    auto add = [&](int i) {
        const int c = talon[i];
        if (seen & bit(c)) return;
        seen |= bit(c);
        out[count++] = uint8_t(c);
    };
    if (draw != 3) {
        for (int i = 0; i < n; ++i) add(i);
        return count;
    }
    // With n = 8 and p = 4 the indices come out as 3, 6, 7, then 2, 5 from the next pass; its
    // short last triple ends on 7 again, which add() drops.
    if (p > 0) add(p - 1);
    for (int i = p + 2; i < n; i += 3) add(i);
    if ((n - p) % 3 != 0) add(n - 1);
    for (int i = 2; i < n; i += 3) add(i);
    if (n % 3 != 0) add(n - 1);
    return count;
}

}  // namespace Klon
