// A deal in the game's deck order as the search's start position, for the tests that search.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "klondike/Position.h"

namespace KlonTest {

// The game's deal: the deck's last card goes to pile 0 first, rows r = 0..6 give piles r..6 a card
// each, the first 24 ids stay as the stock with id 23 drawn first.
inline Klon::Position GameDeal(const std::string& text, int draw) {
    std::vector<int> deck;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) deck.push_back(std::stoi(part));
    EXPECT_EQ(deck.size(), 52u);
    std::array<std::vector<int>, 7> piles;
    int next = 51;
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p) piles[p].push_back(deck[size_t(next--)]);
    const int* ptr[7];
    int sizes[7];
    for (int i = 0; i < 7; ++i) {
        ptr[i] = piles[i].data();
        sizes[i] = int(piles[i].size());
    }
    return Klon::Position::Dealt(ptr, sizes, deck.data(), 24, draw);
}

}  // namespace KlonTest
