#pragma once
// One Klondike position as a plain value: seven tableau piles, the talon (stock and waste), the
// foundations, and the draw count. The deal solver searches over it and the game's hint, dead-end
// and magic-move searches read a snapshot of the table taken into it. No game or engine code.
//
// The stock and the waste together form the talon: one fixed sequence in drawing order (waste
// bottom .. waste top, then stock top .. stock bottom) and a count `p` of cards already turned into
// the waste. Drawing advances p by the draw count (clamped at the end), turning the waste over sets
// p to 0, playing the waste top removes talon[p-1] and leaves p-1. Stock touches alone never change
// anything else, so the moves fold them in: a talon move plays any card that some number of touches
// would make the waste top (see reachable()). The game shows the waste as a fan of three piles
// (W11 the playable top cards, W12 under them, W13 every older card); `fan11` and `fan12` keep the
// sizes of the first two as the snapshot found them. Talon moves do not keep them: they stand for
// several touches at once.
//
// Foundations are kept per suit (`found[s]` cards, ace up); `slot[k]` is the suit on the game's k-th
// foundation pile, or -1 while it is empty, since the game fills its foundations in play order.
//
// The position keeps 64-bit Zobrist hashes of its parts up to date through apply() and undo(); code
// that writes the fields directly calls rehash() afterwards. Copying is cheap (a few hundred bytes).
#include <cstdint>
#include <cstring>

#include "klondike/Cards.h"

namespace Klon {

constexpr int MAX_PILE = 24;   // a legal pile holds at most 19 (6 face down, king to ace); room to spare
constexpr int MAX_TALON = 24;
constexpr int MAX_MOVES = 160;  // more than any position has legal moves

enum Kind : uint8_t { T2T, T2F, W2T, W2F, F2T };

struct Move {
    uint8_t kind;
    uint8_t from;  // pile (T2T, T2F), talon index (W2T, W2F), suit (F2T)
    uint8_t idx;   // position of the moved card in its pile (T2T)
    uint8_t to;    // pile (T2T, W2T, F2T)
    int16_t score;  // free for a search's move ordering
};

struct Undo {
    uint8_t kind, from, idx, to, card, flipped, prevP;
};

struct Pile {
    uint8_t c[MAX_PILE];
    uint8_t n = 0;
    uint8_t down = 0;  // index of the first face-up card (n when none is)
    int top() const { return n ? c[n - 1] : -1; }
};

// Zobrist keys: [position in the pile][card][face down], and one per talon card.
struct Keys {
    uint64_t pile[MAX_PILE][NUM_CARDS][2];
    uint64_t talon[NUM_CARDS];
    uint64_t reach;
    Keys();
};
extern const Keys KEYS;

inline uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
    z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return z ^ (z >> 33);
}

struct Position {
    Pile pile[7];
    uint8_t found[4] = {};
    int8_t slot[4] = {-1, -1, -1, -1};
    uint8_t talon[MAX_TALON];
    int n = 0, p = 0;  // talon size, cards in the waste
    int draw = 1;
    uint8_t fan11 = 0, fan12 = 0;
    uint64_t hash[7] = {};
    uint64_t talonHash = 0;
    uint64_t downMask = 0;   // face-down tableau cards
    uint64_t talonMask = 0;  // cards in the stock or the waste

    // The deal: piles bottom first with only the last card face up, the stock bottom first.
    static Position Dealt(const int* const piles[7], const int pileSizes[7], const int* stock, int stockSize, int draw);

    // --- queries ---------------------------------------------------------------------------

    bool won() const { return found[0] == 13 && found[1] == 13 && found[2] == 13 && found[3] == 13; }
    int wasteTop() const { return p > 0 ? talon[p - 1] : -1; }
    int stockSize() const { return n - p; }
    bool onFoundation(int c) const { return rankOf(c) <= found[suitOf(c)]; }
    bool canFound(int c) const { return found[suitOf(c)] == rankOf(c) - 1; }
    bool inTalon(int c) const { return talonMask & bit(c); }
    bool faceDown(int c) const { return downMask & bit(c); }
    bool faceUpInPile(int c) const { return !((downMask | talonMask) & bit(c)) && !onFoundation(c); }
    // The foundation pile (0..3) that `c` goes to now, or -1: its suit's pile, or for an ace the
    // first empty one.
    int foundationFor(int c) const {
        const int s = suitOf(c);
        if (found[s] != rankOf(c) - 1) return -1;
        if (found[s] == 0) {
            for (int k = 0; k < 4; ++k)
                if (slot[k] < 0) return k;
            return -1;
        }
        for (int k = 0; k < 4; ++k)
            if (slot[k] == s) return k;
        return -1;
    }

    // Talon positions (1-based counts of waste cards) whose top card some stock touches reach.
    uint32_t reachable() const {
        if (n == 0) return 0;
        if (draw == 1) return (n >= 32) ? ~0u : ((1u << n) - 1);
        uint32_t m = 0;
        for (int q = p; q < n; q += 3)
            if (q > 0) m |= 1u << (q - 1);
        for (int q = 3; q < n; q += 3) m |= 1u << (q - 1);
        m |= 1u << (n - 1);
        return m;
    }

    // Touches needed to make talon position q the waste top.
    int touchesTo(int q) const {
        if (draw == 1) return q >= p ? q - p : (n - p) + 1 + q;
        if (q >= p && ((q - p) % 3 == 0 || q == n)) return (q - p + 2) / 3;
        int toEnd = (n - p + 2) / 3;
        return toEnd + 1 + (q + 2) / 3;
    }

    // The key of the seen-position table: ignores the order of the tableau piles (they are
    // interchangeable) and keys the talon by its set of reachable waste tops rather than by p.
    uint64_t key() const {
        uint64_t h = 0;
        for (int i = 0; i < 7; ++i) h += mix(hash[i]);
        h += talonHash;
        h += mix(uint64_t(reachable()) * 0x9E3779B97F4A7C15ull + KEYS.reach);
        return h;
    }

    // Every legal move, the talon ones folded as above; returns the count (at most MAX_MOVES).
    int legalMoves(Move* out) const;

    // The talon cards that cycling the stock brings to the top of the waste while nothing is
    // played, in the order: draw 1, the whole talon; draw 3, the waste top, the last card of each
    // triple the stock still deals (a short last one too), then the last card of each triple every
    // later pass deals. The same set as reachable(), in the order a player meets them. Writes card
    // ids without repeats, returns the count.
    int cycleTops(uint8_t* out) const;

    // --- changes ---------------------------------------------------------------------------

    void rehash();

    // Kept inline in the search's inner loop: a call here costs the solver a few percent.
    [[gnu::always_inline]] Undo apply(const Move& m) {
        Undo u{m.kind, m.from, m.idx, m.to, 0, 0, uint8_t(p)};
        switch (m.kind) {
            case T2T: {
                Pile& a = pile[m.from];
                u.card = a.c[m.idx];
                int count = a.n - m.idx;
                for (int i = 0; i < count; ++i) {
                    int c = a.c[m.idx + i];
                    hash[m.from] ^= KEYS.pile[m.idx + i][c][0];
                    pushCard(m.to, c);
                }
                a.n = m.idx;
                u.flipped = flipIfNeeded(m.from);
                break;
            }
            case T2F: {
                int c = popCard(m.from);
                u.card = uint8_t(c);
                toFoundation(c);
                u.flipped = flipIfNeeded(m.from);
                break;
            }
            case W2T: {
                int c = takeTalon(m.from);
                u.card = uint8_t(c);
                pushCard(m.to, c);
                break;
            }
            case W2F: {
                int c = takeTalon(m.from);
                u.card = uint8_t(c);
                toFoundation(c);
                break;
            }
            case F2T: {
                int c = cardOf(m.from, found[m.from]);
                u.card = uint8_t(c);
                for (int k = 0; k < 4; ++k)
                    if (slot[k] == m.from) u.idx = uint8_t(k);  // an ace taken back gets its pile back on undo
                fromFoundation(c);
                pushCard(m.to, c);
                break;
            }
        }
        return u;
    }

    [[gnu::always_inline]] void undo(const Undo& u) {
        switch (u.kind) {
            case T2T: {
                if (u.flipped) unflip(u.from);
                Pile& b = pile[u.to];
                int count = 0;
                while (b.c[b.n - 1 - count] != u.card) ++count;
                ++count;
                Pile& a = pile[u.from];
                int start = b.n - count;
                for (int i = 0; i < count; ++i) {
                    int c = b.c[start + i];
                    hash[u.to] ^= KEYS.pile[start + i][c][0];
                    a.c[a.n] = uint8_t(c);
                    hash[u.from] ^= KEYS.pile[a.n][c][0];
                    a.n++;
                }
                b.n = uint8_t(start);
                break;
            }
            case T2F:
                if (u.flipped) unflip(u.from);
                fromFoundation(u.card);
                pushCard(u.from, u.card);
                break;
            case W2T:
                popCard(u.to);
                putTalon(u.from, u.card, u.prevP);
                break;
            case W2F:
                fromFoundation(u.card);
                putTalon(u.from, u.card, u.prevP);
                break;
            case F2T:
                popCard(u.to);
                if (found[u.from]++ == 0) slot[u.idx] = int8_t(u.from);
                break;
        }
    }

private:
    void pushCard(int i, int c) {
        Pile& pl = pile[i];
        hash[i] ^= KEYS.pile[pl.n][c][0];
        pl.c[pl.n++] = uint8_t(c);
    }
    int popCard(int i) {
        Pile& pl = pile[i];
        int c = pl.c[--pl.n];
        hash[i] ^= KEYS.pile[pl.n][c][0];
        return c;
    }
    // Turns the new top card up when the face-up part of a pile is gone.
    uint8_t flipIfNeeded(int i) {
        Pile& pl = pile[i];
        if (pl.n > 0 && pl.down == pl.n) {
            int c = pl.c[pl.n - 1];
            pl.down--;
            hash[i] ^= KEYS.pile[pl.n - 1][c][1] ^ KEYS.pile[pl.n - 1][c][0];
            downMask &= ~bit(c);
            return 1;
        }
        return 0;
    }
    void unflip(int i) {
        Pile& pl = pile[i];
        int c = pl.c[pl.n - 1];
        pl.down++;
        hash[i] ^= KEYS.pile[pl.n - 1][c][1] ^ KEYS.pile[pl.n - 1][c][0];
        downMask |= bit(c);
    }
    int takeTalon(int i) {
        int c = talon[i];
        std::memmove(talon + i, talon + i + 1, size_t(n - i - 1));
        --n;
        p = i;
        talonHash ^= KEYS.talon[c];
        talonMask &= ~bit(c);
        return c;
    }
    void putTalon(int i, int c, int prevP) {
        std::memmove(talon + i + 1, talon + i, size_t(n - i));
        talon[i] = uint8_t(c);
        ++n;
        p = prevP;
        talonHash ^= KEYS.talon[c];
        talonMask |= bit(c);
    }
    // Aces claim the first empty foundation pile and give it back when they leave.
    void toFoundation(int c) {
        const int s = suitOf(c);
        if (found[s]++ == 0)
            for (int k = 0; k < 4; ++k)
                if (slot[k] < 0) {
                    slot[k] = int8_t(s);
                    break;
                }
    }
    void fromFoundation(int c) {
        const int s = suitOf(c);
        if (--found[s] == 0)
            for (int k = 0; k < 4; ++k)
                if (slot[k] == s) slot[k] = -1;
    }
};

}  // namespace Klon
