// The daily calendar's arithmetic (month lengths, weekdays, paging across years, the game date of
// a day) and the stored month of the first start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "data/DailyCalendar.h"
#include "data/DataDaily.h"
#include "data/LevelManager.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::DailyCalendar;
using Quen::DailyDate;
using Quen::DataDaily;
using Quen::PrefsKey;

// Checks calendar arithmetic against fixed tables, carries game dates through several time zones,
// and then tests the stored first month against a real preferences folder. In the storage tests
// each AppRun plays one start of the app, and all of them load from the fixture's scratch folder,
// so a value passes from one run to the next only through disk.
TEST(DailyCalendar, MonthLengthsAndWeekdaysFollowTheGregorianCalendar) {
    struct Case {
        DailyDate date;
        int days;     // of its month
        int weekday;  // of the date, 0 Sunday
    };
    // 2100 divides by 100 but not by 400 and has a 28-day February, while 2000 has 29 days. The
    // 1969 date lies before the Unix epoch, where a weekday taken from a negative day count could
    // go wrong.
    const Case cases[] = {
        {{2025, 1, 1}, 31, 3},   {{2024, 2, 29}, 29, 4}, {{2025, 2, 1}, 28, 6},  {{2100, 2, 1}, 28, 1},
        {{2000, 2, 1}, 29, 2},   {{2026, 4, 30}, 30, 4}, {{2026, 12, 25}, 31, 5}, {{1969, 12, 31}, 31, 3},
        {{2025, 3, 1}, 31, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" + std::to_string(c.date.day));
        EXPECT_EQ(DailyCalendar::DaysInMonth(c.date.year, c.date.month), c.days);
        EXPECT_EQ(DailyCalendar::Weekday(c.date), c.weekday);
    }
    // A month outside 1 to 12 has 0 days.
    EXPECT_EQ(DailyCalendar::DaysInMonth(2025, 13), 0);
    EXPECT_FALSE(DailyCalendar::IsValid({2025, 2, 29}));
    EXPECT_FALSE(DailyCalendar::IsValid({2025, 4, 31}));
    EXPECT_TRUE(DailyCalendar::IsValid({2024, 2, 29}));
}

TEST(DailyCalendar, PagingCrossesYearsBothWays) {
    EXPECT_EQ(DailyCalendar::AddMonths({2025, 1, 17}, -1), (DailyDate{2024, 12, 1}));
    EXPECT_EQ(DailyCalendar::AddMonths({2024, 12, 31}, 1), (DailyDate{2025, 1, 1}));
    // The result is the first of the month, whatever day went in. In months, 2025 * 12 + 2 - 15 =
    // 24287, which is 2023 * 12 + 11: December 2023.
    EXPECT_EQ(DailyCalendar::AddMonths({2025, 3, 5}, -15), (DailyDate{2023, 12, 1}));
    EXPECT_EQ(DailyCalendar::AddMonths({2025, 3, 5}, 0), (DailyDate{2025, 3, 1}));
    EXPECT_EQ(DailyCalendar::FromMonthCode(202503), (DailyDate{2025, 3, 1}));
    // A code is year * 100 + month; one that names no month comes back with day 0.
    EXPECT_EQ(DailyCalendar::FromMonthCode(202513).day, 0);
    EXPECT_EQ(DailyCalendar::FromMonthCode(202500).day, 0);
    EXPECT_EQ(DailyCalendar::FromMonthCode(-1).day, 0);
}

// The date a daily game carries stays on its day in a zone far from UTC, and names the deal of that
// day of the year.
TEST(DailyCalendar, AGameDateKeepsItsLocalDayAndItsDealIndex) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may overwrite the text getenv pointed to; later `old` only tells
    // whether TZ was set at all.
    const std::string saved = old ? old : "";
    for (const char* zone : {"UTC0", "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Berlin"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ; the last call does the same for the restored
        // zone.
        tzset();
        for (DailyDate d : {DailyDate{2025, 1, 1}, DailyDate{2024, 12, 31}, DailyDate{2025, 3, 30}, DailyDate{2024, 2, 29}}) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(d.month) + "/" + std::to_string(d.day));
            const Quen::DateTime t = DailyCalendar::GameDate(d);
            EXPECT_EQ(DailyCalendar::LocalDay(t), d);
            // Day of the year counted from 1: 30 March 2025 is 31 + 28 + 30 = 89, 29 February 2024
            // is 31 + 29 = 60, and 31 December 2024 is 366 in a leap year.
            const int32_t want = d.month == 1 && d.day == 1 ? 1 : d.month == 12 ? 366 : d.month == 3 ? 89 : 60;
            EXPECT_EQ(Quen::LevelManager::DayOfYear(t), want);
        }
    }
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

namespace {

class FirstMonthTest : public ::testing::Test {
protected:
    PrefsTest::ScratchDir dir;
    PrefsTest::LogRecorder log;
};

// The context member is built before the constructor body, so the preferences load with the new
// context in place.
struct AppRun {
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
};

}  // namespace

TEST_F(FirstMonthTest, TheFirstStartsMonthIsStoredOnceAndSurvivesARestart) {
    {
        AppRun run(dir.str());
        EXPECT_EQ(DataDaily::FirstMonth(202501), 202501);
        // A later month does not replace the stored one.
        EXPECT_EQ(DataDaily::FirstMonth(202503), 202501);
    }
    AppRun again(dir.str());  // flushed with the first write
    EXPECT_EQ(DataDaily::FirstMonth(202607), 202501);
}

TEST_F(FirstMonthTest, AStoredValueThatIsNoMonthStartsAgainFromThisMonth) {
    for (int bad : {202513, 202500, -4}) {
        AppRun run(dir.str());
        KzPlayerPrefs::SetInt(PrefsKey::Player_Daily_FirstMonth, bad);
        EXPECT_EQ(DataDaily::FirstMonth(202503), 202503) << bad;
        // The replacement is written back, not just returned.
        EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::Player_Daily_FirstMonth), 202503) << bad;
    }
}
