// Winnable deals stay a promise: the game's winnability question, asked of a library deal at its
// start and of the tables along its stored solution, never calls one lost. Every such table lies on
// a winning line, so a "lost" here is an unsound step of the search. A small node budget keeps the
// sweep quick; an undecided answer claims nothing and is fine.

#include "Replay.h"

#include "klondike/Solver.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The replayed table as the game hands it to the search (the same reading as the game's snapshot:
// the waste oldest first, then the stock from its top).
Klon::Position PositionOf(const ReplayCheck::Table& t, int draw) {
    Klon::Position pos;
    pos.draw = draw;
    for (int p = 0; p < 7; ++p) {
        Klon::Pile& pl = pos.pile[p];
        const auto& cards = t.stack(p);
        pl.n = uint8_t(cards.size());
        pl.down = pl.n;
        for (size_t i = 0; i < cards.size(); ++i) {
            pl.c[i] = uint8_t(cards[i].card);
            if (!cards[i].up) pos.downMask |= Klon::bit(cards[i].card);
            else if (pl.down == pl.n) pl.down = uint8_t(i);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const auto& f = t.stack(7 + k);
        if (f.empty()) continue;
        const int suit = Klon::suitOf(f[0].card);
        pos.slot[k] = int8_t(suit);
        pos.found[suit] = uint8_t(f.size());
    }
    for (int w : {13, 12, 11})
        for (const auto& s : t.stack(w)) {
            pos.talon[pos.n++] = uint8_t(s.card);
            pos.talonMask |= Klon::bit(s.card);
        }
    pos.p = pos.n;
    const auto& stock = t.stack(14);
    for (auto it = stock.rbegin(); it != stock.rend(); ++it) {
        pos.talon[pos.n++] = uint8_t(it->card);
        pos.talonMask |= Klon::bit(it->card);
    }
    pos.rehash();
    return pos;
}

void sweep(const std::string& name, int draw, int everyDeal, int everyMove) {
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/tools/deals/data/" + name);
    nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(all.is_array());
    Klon::Budget budget;
    budget.seconds = 1e6;  // the node count decides, the same on any machine
    budget.maxNodes = 1500;
    int asked = 0, lost = 0;
    for (size_t i = 0; i < all.size(); i += size_t(everyDeal)) {
        const auto& d = all[i];
        const auto ids = d.at("cards").get<std::vector<int>>();
        Deals::DealIds deal;
        for (int k = 0; k < 52; ++k) deal[size_t(k)] = ids[size_t(k)];
        const auto moves = d.at("moves").get<std::vector<std::string>>();
        ReplayCheck::Table t(deal, draw);
        for (size_t m = 0; m <= moves.size(); ++m) {
            if (m % size_t(everyMove) == 0 && !t.won()) {
                ++asked;
                if (Klon::Search(PositionOf(t, draw), budget).verdict == Klon::Verdict::Unsolvable && ++lost <= 5)
                    ADD_FAILURE() << name << " id " << d.at("id") << " proved lost after " << m << " moves";
            }
            std::string why;
            if (m < moves.size()) {
                ASSERT_TRUE(t.play(moves[m], why)) << why;
            }
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_GT(asked, 1000);
}

TEST(LibraryPromise, NoTableAlongADraw1SolutionIsProvedLost) { sweep("klondlike_1.txt", 1, 10, 10); }
TEST(LibraryPromise, NoTableAlongADraw3SolutionIsProvedLost) { sweep("klondlike_3.txt", 3, 10, 10); }

}  // namespace
