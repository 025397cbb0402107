// A whole game through the script driver: a library deal with a known solution is dealt as a
// fixed deck and played move by move with the pointer until it is won.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

TEST(ScenarioTable, KnownSolutionWinsThroughThePointer) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal("klondlike_1.txt");
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("table-win");
    std::string shots = dir.string();
    std::string script = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal["cards"]) +
                         "\nnewgame\nsettle\ndump\nscreenshot " + shots + "/table_start.png\n";
    const auto& moves = deal["moves"];
    for (size_t i = 0; i < moves.size(); ++i) {
        script += "move " + moves[i].get<std::string>() + "\nsettle\n";
        if (i == moves.size() / 2) script += "screenshot " + shots + "/table_mid.png\ndump\n";
    }
    script += "settle\ndump\nscreenshot " + shots + "/table_end.png\n";
    auto run = RunGame(dir, script);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    ASSERT_EQ(run.dumps.size(), 3u);

    const auto& start = run.dumps[0];
    EXPECT_EQ(start["state"], 2) << "the deal has ended: playing";
    EXPECT_EQ(start["difficulty"], 1);
    EXPECT_FALSE(start["isWin"].get<bool>());
    EXPECT_FALSE(start["clock"].get<bool>()) << "the clock starts at the first move";
    // The deal as the library lays it out: the last id is dealt first, to pile 0, face up.
    int last = deal["cards"].back().get<int>();
    EXPECT_EQ(start["stacks"][0], nlohmann::json::array({std::to_string(last) + "u"}));
    EXPECT_EQ(start["stacks"][14].size(), 24u);

    const auto& mid = run.dumps[1];
    EXPECT_TRUE(mid["clock"].get<bool>());
    EXPECT_GT(mid["step"].get<int>(), 0);

    const auto& end = run.dumps[2];
    EXPECT_TRUE(end["isWin"].get<bool>()) << end.dump();
    EXPECT_EQ(end["state"], 3);
    for (int f = 7; f <= 10; ++f) EXPECT_EQ(end["stacks"][f].size(), 13u) << "foundation " << f;
    EXPECT_FALSE(end["clock"].get<bool>()) << "a won game stops the clock";
    EXPECT_EQ(end["records"], 0) << "a win clears the undo record";
}
