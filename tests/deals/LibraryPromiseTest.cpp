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
                if (Klon::Search(ReplayCheck::PositionOf(t, draw), budget).verdict == Klon::Verdict::Unsolvable && ++lost <= 5)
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
