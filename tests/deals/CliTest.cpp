// The solitaire-deals command line: its answers and its refusals.

#include "TestDeals.h"
#include "Replay.h"
#include "tools/deals/Cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs the solitaire-deals command line inside the test process by calling Deals::runCli with
// string streams, and keeps the exit status and both outputs in a CliRun. A winning line is not
// trusted as printed but replayed move by move on the same deal, while refusals are judged by
// status, error text and an empty normal output.
struct CliRun {
    int status;
    std::string out, err;
};

CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    // The call must finish before the streams are read, so its status is kept in a variable first.
    int status = Deals::runCli(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(DealsCli, SolvePrintsAWinningLine) {
    auto rows = DealsTest::loadReference();
    const auto& row = rows.front();  // deal 1 draw 1, solvable
    // Guards the reference data: if the first row were not solvable, the checks below would mean
    // nothing.
    ASSERT_EQ(row.verdict, "solvable");
    CliRun r = cli({"solve", "--draw", std::to_string(row.draw), "--seconds", "5", Deals::dealText(row.cards)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream words(r.out);
    std::string first, w;
    // The output is the word "solved" followed by the moves, separated by white space.
    words >> first;
    ASSERT_EQ(first, "solved");
    std::vector<std::string> moves;
    while (words >> w) moves.push_back(w);
    auto o = ReplayCheck::replay(row.cards, row.draw, moves);
    EXPECT_TRUE(o.won) << o.error;
}

TEST(DealsCli, SolveReportsUnsolvable) {
    for (const auto& row : DealsTest::loadReference()) {
        if (row.verdict != "unsolvable" || row.draw != 3) continue;
        CliRun r = cli({"solve", "--draw", "3", Deals::dealText(row.cards)});
        ASSERT_EQ(r.status, 0);
        // One proven deal is enough. A run that ends with status 0 but another answer is passed
        // over, and the test fails only if no row gets this one.
        if (r.out == "unsolvable\n") return;
    }
    FAIL() << "no unsolvable reference deal was proven unsolvable";
}

TEST(DealsCli, MalformedInputExitsWithStatus2) {
    // Builds "0,1,...,51", a complete deal of 52 ids, which the variants below spoil in one way
    // each.
    std::string good = "0";
    for (int i = 1; i < 52; ++i) good.append(",").append(std::to_string(i));
    // Swaps the last id, 51, for a second 0. The count stays at 52, so only the repetition can be
    // refused.
    std::string dup = good.substr(0, good.rfind(',')) + ",0";
    std::string short51 = good.substr(0, good.rfind(','));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fly"},
        {"solve", good},                                    // no draw
        {"solve", "--draw", "2", good},                     // draw not 1 or 3
        {"solve", "--draw", "x", good},
        {"solve", "--draw", "1", "--seconds", "0", good},   // bad budget
        {"solve", "--draw", "1", "--seconds", "abc", good},
        {"solve", "--draw", "1", "--seconds", "-1", good},
        {"solve", "--draw", "1", short51},                  // 51 ids
        {"solve", "--draw", "1", good + ",52"},             // 53 ids
        {"solve", "--draw", "1", dup},                      // a repeated id
        {"solve", "--draw", "1", "0,1,2,x"},
        {"solve", "--draw", "1", good.substr(0, good.rfind(',')) + ",52"},  // id out of range
        {"solve", "--draw", "1"},                           // no ids
        {"solve", "--draw", "1", good, good},
        {"solve", "--draw", "1", "--bogus", "1", good},
        {"generate", "--draw", "1", "--count", "0", "--seed", "1", "--out", "/tmp/x"},
        {"generate", "--draw", "1", "--count", "5", "--seed", "-3", "--out", "/tmp/x"},
        {"generate", "--draw", "3", "--count", "5", "--seed", "1"},          // no output
        {"generate", "--draw", "3", "--count", "5", "--seed", "1", "--jobs", "0", "--out", "/tmp/x"},
    };
    for (const auto& args : cases) {
        CliRun r = cli(args);
        std::string joined;
        // Arguments are cut to 20 characters because a full deal is 145 long: 94 digits and 51
        // commas.
        for (const auto& a : args) joined += a.substr(0, 20) + " ";
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_NE(r.err.find("solitaire-deals: "), std::string::npos) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
    }
}

}  // namespace
