// Today's results: the day key, best-first storage of only today's games, no flush, and what a
// new day or an unusable text does.
#include <gtest/gtest.h>

#include <ctime>

#include "data/DataGameScore.h"
#include "data/DataStatistics.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::DataGameScore;
using Quen::DataScore;
using Quen::PrefsKey;

namespace {

// Plays DataGameScore through simulated runs of the app and compares the text left under
// Player_GameToday with the scores the record reports for the current day. An AppRun builds an
// engine context and loads the preference store from the test's scratch folder; leaving its scope
// without a flush acts as a kill, so a second AppRun on that folder sees only flushed data. The
// record reads its time through a clock bound to the fixture's `now`, and a test reaches another
// day by assigning to it.
struct AppRun {
    // Members are initialised before the constructor body runs, so ctx already exists when the
    // store is loaded.
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
};

// A moment of the local date (any time zone the tests run in).
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // A negative value lets mktime work out whether daylight saving applies; a fixed 0 or 1 could
    // shift the hour, and near midnight that would change the day.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class TodayTest : public ::testing::Test {
protected:
    // A record whose "now" is `now`.
    DataGameScore At(std::chrono::system_clock::time_point& now) {
        DataGameScore g;
        // The clock captures the caller's variable by reference, so that variable must outlive the
        // record, and a later assignment to it changes the record's day.
        g.SetClock([&now] { return now; });
        return g;
    }
    PrefsTest::ScratchDir dir;
    PrefsTest::LogRecorder log;
    std::chrono::system_clock::time_point now = LocalTime(2025, 3, 7);
};

}  // namespace

TEST(TodayKey, LocalDateWithoutLeadingZeros) {
    EXPECT_EQ(DataGameScore::DayKey(LocalTime(2025, 3, 7)), "2025-3-7");
    // One minute before midnight still belongs to the old day; the next case is exactly midnight,
    // which already counts as the new one.
    EXPECT_EQ(DataGameScore::DayKey(LocalTime(2024, 12, 31, 23, 59)), "2024-12-31");
    EXPECT_EQ(DataGameScore::DayKey(LocalTime(2025, 1, 1, 0, 0)), "2025-1-1");
}

TEST_F(TodayTest, ResultsAreStoredBestFirstAndNotFlushed) {
    {
        AppRun run(dir.str());
        auto g = At(now);
        g.Load();
        // The arguments are score, time, step, while the stored text and DataScore put step before
        // time.
        g.UpdateResult(400, 120, 95);
        g.UpdateResult(900, 200, 130);
        // Ties with the first result on score. The earlier one stays ahead in the stored text
        // although this one took less time and fewer steps.
        g.UpdateResult(400, 90, 80);
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday),
                  R"([{"score":900,"step":130,"time":200,"day":"2025-3-7"},)"
                  R"({"score":400,"step":95,"time":120,"day":"2025-3-7"},)"
                  R"({"score":400,"step":80,"time":90,"day":"2025-3-7"}])");
        EXPECT_TRUE(Eng::PrefStore::Instance().IsDirty());
        EXPECT_EQ(g.GetTodayBestScore(), 900);
        EXPECT_EQ(g.gameResultList.size(), 3u);  // kept in the order won
        EXPECT_EQ(g.gameResultList.front().score, 400);
    }  // killed before any flush: today's results are gone
    {
        AppRun run(dir.str());
        EXPECT_FALSE(KzPlayerPrefs::HasKey(PrefsKey::Player_GameToday));
        auto g = At(now);
        g.Load();
        EXPECT_TRUE(g.gameResultList.empty());
        // The win flow stores the result, then the statistics, whose flush carries both.
        g.UpdateResult(700, 100, 90);
        Quen::DataStatistics stats;
        stats.Load();
        stats.Update(1, true, 90, 700, 100);
    }  // killed
    AppRun run(dir.str());
    auto g = At(now);
    g.Load();
    ASSERT_EQ(g.gameResultList.size(), 1u);
    EXPECT_EQ(g.gameResultList[0], (DataScore{700, 90, 100, "2025-3-7"}));
}

TEST_F(TodayTest, OnlyTodaysResultsCount) {
    AppRun run(dir.str());
    // The entry of the day before has the highest score, so a missing day filter would show up as
    // a best of 5000. Today's two are stored worst first, which shows that reading sorts them as
    // well.
    KzPlayerPrefs::SetString(PrefsKey::Player_GameToday,
                             R"([{"score":5000,"step":1,"time":1,"day":"2025-3-6"},)"
                             R"({"score":300,"step":100,"time":100,"day":"2025-3-7"},)"
                             R"({"score":800,"step":100,"time":100,"day":"2025-3-7"}])");
    auto g = At(now);
    g.Load();
    EXPECT_EQ(g.GetTodayBestScore(), 800);
    auto today = g.GetTodayGameScores();
    ASSERT_EQ(today.size(), 2u);
    EXPECT_EQ(today[0].score, 800);
    EXPECT_EQ(today[1].score, 300);
}

TEST_F(TodayTest, ANewDayStartsAtZeroAndItsFirstResultReplacesTheStoredDay) {
    AppRun run(dir.str());
    auto g = At(now);
    g.Load();
    g.UpdateResult(600, 100, 90);
    const std::string yesterday = KzPlayerPrefs::GetString(PrefsKey::Player_GameToday);

    // The same record sees the new day without a reload, because its clock reads this variable.
    now = LocalTime(2025, 3, 8, 0, 1);
    EXPECT_EQ(g.GetTodayBestScore(), 0);
    EXPECT_TRUE(g.GetTodayGameScores().empty());
    // With no result for the new day, saving must leave the stored text as it was instead of
    // writing an empty list.
    g.Save();
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday), yesterday);

    g.UpdateResult(150, 300, 200);
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday),
              R"([{"score":150,"step":200,"time":300,"day":"2025-3-8"}])");
    EXPECT_EQ(g.GetTodayBestScore(), 150);
    EXPECT_EQ(g.gameResultList.size(), 2u);  // yesterday's stays in memory
}

TEST_F(TodayTest, UnusableTextStartsAnEmptyListAndLeavesTheKeyAlone) {
    const char* const cases[] = {
        "{}", "[1,2]", R"([{"score":"9"}])", R"([{"day":7}])", "[{\"score\":1}", "nope",
        R"([{"score":1e12,"day":"2025-3-7"}])", R"({"score":1,"day":"2025-3-7"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The text set below is never flushed, so each case starts from an empty folder.
        AppRun run(dir.str());
        KzPlayerPrefs::SetString(PrefsKey::Player_GameToday, text);
        // Cleared after the setup, so the warning found below comes from this case's Load.
        log.Clear();
        auto g = At(now);
        g.Load();
        EXPECT_TRUE(g.gameResultList.empty());
        EXPECT_EQ(g.GetTodayBestScore(), 0);
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "Player_GameToday")) << log.Dump();
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday), text);
    }
}

TEST_F(TodayTest, MissingMembersKeepTheirDefaults) {
    AppRun run(dir.str());
    // The members are out of their usual order and one is unknown; neither stops the entry from
    // loading, and the absent step and time read as 0.
    KzPlayerPrefs::SetString(PrefsKey::Player_GameToday, R"([{"day":"2025-3-7","score":42,"bonus":true}])");
    auto g = At(now);
    g.Load();
    ASSERT_EQ(g.gameResultList.size(), 1u);
    EXPECT_EQ(g.gameResultList[0], (DataScore{42, 0, 0, "2025-3-7"}));
}
