// The committed deal library sources: every deal is a real deck with a unique code and a solution
// that wins on the game's table.

#include "Replay.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// ASSERT checks return from this helper at once, leaving the rest of the file unchecked, while
// EXPECT checks record the failure and go on to the next deal.
void checkFile(const std::string& name, int draw) {
    const std::string path = std::string(SOL_SOURCE_DIR) + "/tools/deals/data/" + name;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    // With exceptions turned off, malformed text yields a discarded value, which the check below
    // turns into a test failure.
    nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(all.is_discarded()) << path << " is not JSON";
    ASSERT_TRUE(all.is_array());
    EXPECT_GE(all.size(), 5000u);
    std::set<int> codes;
    int failures = 0;
    for (const auto& d : all) {
        const int id = d.at("id").get<int>();
        SCOPED_TRACE(name + " id " + std::to_string(id));
        EXPECT_TRUE(codes.insert(id).second) << "code used twice";
        EXPECT_NE(id, 709394) << "the code of shuffled deals";
        EXPECT_EQ(d.at("difficulty").get<int>(), draw);
        EXPECT_TRUE(d.at("difficultyRate").is_number_integer());
        const auto ids = d.at("cards").get<std::vector<int>>();
        // Must stop here on a short list, because the loop below indexes entries 0 to 51.
        ASSERT_EQ(ids.size(), 52u);
        Deals::DealIds deal;
        std::set<int> seen;
        for (int i = 0; i < 52; ++i) {
            deal[i] = ids[i];
            EXPECT_TRUE(ids[i] >= 0 && ids[i] < 52);
            seen.insert(ids[i]);
        }
        // With every id in 0..51, 52 distinct values mean each card appears exactly once.
        ASSERT_EQ(seen.size(), 52u);
        const auto moves = d.at("moves").get<std::vector<std::string>>();
        EXPECT_EQ(d.at("steps").get<int>(), int(moves.size()));
        auto o = ReplayCheck::replay(deal, draw, moves);
        // The counter rises only for a deal that is not won; the first five print their reason,
        // and the total is checked after the loop.
        if (!o.won && ++failures <= 5) ADD_FAILURE() << o.error;
    }
    EXPECT_EQ(failures, 0);
}

TEST(DealData, Draw1DealsAreSolvedAndUnique) { checkFile("klondlike_1.txt", 1); }
TEST(DealData, Draw3DealsAreSolvedAndUnique) { checkFile("klondlike_3.txt", 3); }

}  // namespace
