// Daily challenge record: month lists, crowns, what is flushed, and unusable or short months.
#include <gtest/gtest.h>

#include "data/DataDaily.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::DataDaily;
using Quen::PrefsKey;

namespace {

// The ctx member is built before the constructor body runs, so the context already exists when the
// store loads the folder.
struct AppRun {
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
};

// A month list has 31 entries whatever the month's real length; tests compare this text byte for
// byte.
const char* const kEmptyMonth = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";

// Members are destroyed in reverse order, so the log sink is restored before the folder goes. An
// AppRun inside a test body ends before both.
class DailyTest : public ::testing::Test {
protected:
    PrefsTest::ScratchDir dir;
    PrefsTest::LogRecorder log;
};

}  // namespace

TEST_F(DailyTest, LoadReadsTheCrownsAndClearsTheCalendar) {
    AppRun run(dir.str());
    KzPlayerPrefs::SetInt(PrefsKey::Player_Daily_TotoalCrown, 12);
    DataDaily daily;
    // Values other than zero, so that the checks below can tell a reset by Load from untouched
    // defaults.
    daily.showingMonth = 4;
    daily.showingYear = 2020;
    daily.Load();
    EXPECT_EQ(daily.totalCrown, 12);
    EXPECT_EQ(daily.showingMonth, 0);
    EXPECT_EQ(daily.showingYear, 0);
}

TEST_F(DailyTest, AMonthNeverSeenIsStoredAsZerosWithAFlush) {
    {
        AppRun run(dir.str());
        DataDaily daily;
        daily.Load();
        // Merely asking about an unseen month creates its list of zeros and flushes it, which the
        // second run then reads from disk.
        EXPECT_FALSE(daily.Solved(2025, 3, 7));
        EXPECT_EQ(KzPlayerPrefs::GetString("Player_Daily_Month_2025_3"), kEmptyMonth);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
    }
    AppRun run(dir.str());
    EXPECT_EQ(KzPlayerPrefs::GetString("Player_Daily_Month_2025_3"), kEmptyMonth);
}

TEST_F(DailyTest, SolvingADayTwiceGivesOneCrownAndTheLastScore) {
    {
        AppRun run(dir.str());
        DataDaily daily;
        daily.Load();
        // The first solve turns the day's 0 into 800, raises the crowns from 0 to 1 and flushes.
        // The second finds the day already solved, so it changes the score in memory only, and the
        // next run reads 800 again.
        daily.SetTodayScore(2025, 3, 7, 800);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());  // the crown's flush carries the day too
        daily.SetTodayScore(2025, 3, 7, 500);                // a lower score replaces it as well
        EXPECT_TRUE(Eng::PrefStore::Instance().IsDirty());
        EXPECT_EQ(daily.totalCrown, 1);
        EXPECT_EQ(daily.GetScore(2025, 3, 7), 500);
        EXPECT_TRUE(daily.Solved(2025, 3, 7));
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::DailyMonthKey(2025, 3)),
                  "[0,0,0,0,0,0,500,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
    }  // killed: the unflushed second score is lost, the first solve and its crown are not
    AppRun run(dir.str());
    DataDaily daily;
    daily.Load();
    EXPECT_EQ(daily.totalCrown, 1);
    EXPECT_EQ(daily.GetScore(2025, 3, 7), 800);
}

TEST_F(DailyTest, CompleteCountAndMonthsAreSeparate) {
    AppRun run(dir.str());
    DataDaily daily;
    daily.Load();
    // Gives the scores 100, 200 and 3100, with day 31 filling the last slot. These three crowns
    // and the one from 2024 make the total of 4.
    for (int day : {1, 2, 31}) daily.SetTodayScore(2025, 1, day, 100 * day);
    daily.SetTodayScore(2024, 1, 5, 70);
    EXPECT_EQ(daily.GetCompleteCount(2025, 1), 3);
    EXPECT_EQ(daily.GetCompleteCount(2024, 1), 1);
    EXPECT_EQ(daily.GetCompleteCount(2025, 2), 0);
    EXPECT_EQ(daily.totalCrown, 4);
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::Player_Daily_TotoalCrown), 4);
    EXPECT_EQ(daily.GetScore(2025, 1, 31), 3100);
}

TEST_F(DailyTest, ADayOutsideTheMonthListIsLoggedAndNeverRecorded) {
    AppRun run(dir.str());
    DataDaily daily;
    daily.Load();
    // 0 and 32 are the nearest values outside the valid range of 1 to 31. The log is cleared for
    // each day, so an error from an earlier day can't satisfy the check.
    for (int day : {0, 32, -1}) {
        SCOPED_TRACE(day);
        log.Clear();
        daily.SetTodayScore(2025, 3, day, 100);
        EXPECT_FALSE(daily.Solved(2025, 3, day));
        EXPECT_EQ(daily.GetScore(2025, 3, day), 0);
        EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "outside 1..31"));
    }
    EXPECT_EQ(daily.totalCrown, 0);
    // The missing key shows that neither Load nor a refused day writes the crown count.
    EXPECT_FALSE(KzPlayerPrefs::HasKey(PrefsKey::Player_Daily_TotoalCrown));
}

TEST_F(DailyTest, StoredMonthsOfOtherShapes) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> scores;  // day -> expected score
    };
    // One bad element spoils the whole list: 3000000000 is above the int32 limit of 2147483647, so
    // day 1 reads 0 although its entry is a valid 1. A list of the wrong length keeps its usable
    // entries.
    const Case cases[] = {
        {"[5,0,7]", {{1, 5}, {3, 7}, {4, 0}, {31, 0}}},  // short: padded with zeros
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33]",
         {{1, 1}, {31, 31}}},  // long: cut to 31
        {"not json", {{1, 0}, {31, 0}}},
        {"{\"1\":5}", {{1, 0}}},
        {"[1,\"2\"]", {{1, 0}, {2, 0}}},
        {"[1,3000000000]", {{1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AppRun run(dir.str());
        KzPlayerPrefs::SetString(PrefsKey::DailyMonthKey(2025, 2), c.text);
        log.Clear();
        DataDaily daily;
        daily.Load();
        for (auto [day, score] : c.scores) EXPECT_EQ(daily.GetScore(2025, 2, day), score) << "day " << day;
        // The lookup throws for a month that isn't cached, so the GetScore calls above have to
        // come first.
        EXPECT_EQ(daily.cachedScores.at(PrefsKey::DailyMonthKey(2025, 2)).size(), 31u);
        // Padding or cutting a list is reported too, so a warning naming the key is expected even
        // for the rows whose scores survive.
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "Player_Daily_Month_2025_2")) << log.Dump();
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::DailyMonthKey(2025, 2)), c.text);  // rewritten only by a solve
    }
}
