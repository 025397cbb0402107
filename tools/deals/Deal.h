#pragma once
// Card ids and the deal layout shared by the solver, the notation writer and the generator.
//
// A deal is the game's deck order: 52 card ids, the first lying at the bottom of the stock and the
// last dealt first, to tableau pile 0. Rows r = 0..6 deal one card to each pile r..6, so 28 cards go
// out and ids[0..23] stay as the stock with ids[23] on top (drawn first).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "klondike/Cards.h"

namespace Deals {

using DealIds = std::array<int, 52>;

// The card ids of the shared position.
using Klon::cardOf;
using Klon::isRed;
using Klon::rankOf;
using Klon::suitOf;

// Stack ids of the game's table.
constexpr int FIRST_FOUNDATION = 7;
constexpr int WASTE_TOP = 11;
constexpr int STOCK = 14;

struct Layout {
    std::array<std::vector<int>, 7> piles;  // bottom first; only the last card starts face up
    std::vector<int> stock;                 // bottom first; back() is drawn first
};

Layout layoutOf(const DealIds& ids);

// Parses "12,0,51,..." into 52 distinct ids 0..51. On failure returns nothing and sets `error`.
std::optional<DealIds> parseDeal(std::string_view text, std::string* error = nullptr);

std::string dealText(const DealIds& ids);

// Short readable card name such as "KH" or "10S" (suits: S H C D for Color 1..4).
std::string cardName(int card);

}  // namespace Deals
