#pragma once
// Card ids of the Klondike position, the same ids the game's cards and the deal files use:
// id = (Color - 1) * 13 + rank - 1, suits 0..3 in the game's Color order (odd Color black).
namespace Klon {

constexpr int NUM_CARDS = 52;

constexpr int rankOf(int card) { return card % 13 + 1; }        // 1 ace .. 13 king
constexpr int suitOf(int card) { return card / 13; }            // 0..3; the game's Color is suit + 1
constexpr bool isRed(int card) { return (card / 13) % 2 == 1; }  // odd Color is black
constexpr int cardOf(int suit, int rank) { return suit * 13 + rank - 1; }
// `card` may lie on `host` on the tableau: one rank lower, the other colour.
constexpr bool hosts(int host, int card) { return rankOf(host) == rankOf(card) + 1 && isRed(host) != isRed(card); }
// The other card of the same rank and colour.
constexpr int twinOf(int card) { return (card + 26) % 52; }
constexpr unsigned long long bit(int card) { return 1ull << card; }

}  // namespace Klon
