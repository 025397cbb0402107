// The game's dates follow the kit's wall clock, which the daily calendar reads too: a headless run
// starts on the simulated day, and `clock 1d` makes tomorrow the day of today's results and of a
// new game.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/GameRunner.h"

using Json = nlohmann::json;

namespace {

std::string WinFirstLibraryDeal() {
    const Json deal = TestSupport::FirstLibraryDeal();
    std::string s = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    for (const Json& m : deal["moves"]) s += "move " + m.get<std::string>() + "\nsettle\n";
    return s + "settle\ndump\n";
}

// "2025-01-02T08:00:00.000+01:00" as today's result key ("2025-1-2") and as the saved game's
// date ("01/02/2025").
struct Day {
    std::string resultKey, savedDate;
};
Day DayOf(const Json& dump) {
    const std::string iso = dump["wallClock"].get<std::string>();
    const int y = std::stoi(iso.substr(0, 4)), m = std::stoi(iso.substr(5, 2)), d = std::stoi(iso.substr(8, 2));
    return {std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d),
            iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(0, 4)};
}

struct Stored {
    Json today;  // the list under "Player_GameToday"
    std::string date;
};
Stored Prefs(const std::filesystem::path& dir) {
    const Json values = Json::parse(TestSupport::ReadFile(dir / "prefs.json"))["values"];
    return {Json::parse(values.value("Player_GameToday", std::string("[]"))), values.value("GameData_Date", "")};
}

}  // namespace

TEST(ScenarioGameClock, TodaysResultsAndTheNewGameDateFollowTheWallClock) {
    const auto dir = TestSupport::FreshDir("game-clock");
    TestSupport::NoExtraAdPlacements(dir);

    const TestSupport::GameRun first = TestSupport::RunGame(dir, WinFirstLibraryDeal() + "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 1u);
    ASSERT_TRUE(first.dumps[0]["isWin"].get<bool>());
    const Day day1 = DayOf(first.dumps[0]);
    const Stored after1 = Prefs(dir);
    ASSERT_EQ(after1.today.size(), 1u) << after1.today.dump();
    EXPECT_EQ(after1.today[0]["day"], day1.resultKey);
    EXPECT_EQ(after1.date, day1.savedDate);

    // A day later the same deal won again is the only result of the new day: yesterday's is gone
    // from the stored list.
    const TestSupport::GameRun second =
        TestSupport::RunGame(dir, "settle\nclock 1d\n" + WinFirstLibraryDeal() + "quit\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(second.dumps.size(), 1u);
    const Json& won = second.dumps[0];
    ASSERT_TRUE(won["isWin"].get<bool>());
    const Day day2 = DayOf(won);
    ASSERT_NE(day2.resultKey, day1.resultKey);
    const Stored after2 = Prefs(dir);
    ASSERT_EQ(after2.today.size(), 1u) << after2.today.dump();
    EXPECT_EQ(after2.today[0]["day"], day2.resultKey);
    EXPECT_EQ(after2.date, day2.savedDate);
}
