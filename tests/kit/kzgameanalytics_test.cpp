// KzGameAnalytics: first start, completion milestones, return days by local calendar date, junk
// stored values, and the level-name helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "kit/analytics/KzGameAnalytics.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/kit/analytics_fixture.h"

using namespace AnalyticsTest;
using Kz::KzGameAnalytics;
using Kz::KzPlayerPrefs;
using PrefsTest::LogRecorder;
using Strings = std::vector<std::string>;

namespace {

// Central European time with its summer time, written out so no zone database is needed.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets TZ for the lifetime of the object, then restores it. The variable belongs to the whole
// process, so a zone left behind would change the local dates seen by later tests.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        // Copies the text at once, because the pointer from getenv need not survive the setenv
        // that follows.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz() {
        // No old value means TZ was not set at all. It is then removed, since an empty TZ is not
        // the same as an absent one.
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

class KzGameAnalyticsTest : public AnalyticsTestBase {
protected:
    // The clock reads the fixture's now on each call, so a test moves time for an existing object
    // by assigning now. A second Make over the same preferences stands for a restart of the game.
    std::unique_ptr<KzGameAnalytics> Make() {
        return std::make_unique<KzGameAnalytics>([this] { return now; });
    }
    std::int64_t now = 1717243200;  // 2024-06-01 12:00 UTC
    // As a fixture member it is in place before the test body starts and is undone when the
    // fixture goes, also after a failed assertion.
    ScopedTz tz{kBerlin};
};

// A span in seconds. It equals one calendar date only while no clock change falls in between, as
// in the June steps below.
constexpr std::int64_t kDay = 86400;

TEST_F(KzGameAnalyticsTest, TheFirstGameStartIsSentOnceAndRemembersTheDay) {
    RecordingBackend& b = InitWithOne();
    auto ga = Make();
    EXPECT_TRUE(ga->LogFirstGameStart());
    EXPECT_FALSE(ga->LogFirstGameStart());
    // A new object has no memory of the earlier call, so the refusal here must come from the
    // preferences.
    EXPECT_FALSE(Make()->LogFirstGameStart()) << "stored for the install";
    EXPECT_EQ(b.Calls(), Strings{"event First_Game_Start"});
    // The start time is stored as decimal text in epoch seconds, not as an int preference.
    EXPECT_EQ(KzPlayerPrefs::GetString("FirstGameLogin"), std::to_string(now));
}

TEST_F(KzGameAnalyticsTest, CompletedGamesCountOnlyAfterAFirstStartAndEachMilestoneIsSentOnce) {
    RecordingBackend& b = InitWithOne();
    auto ga = Make();
    // Without a first start the call returns 0 and must not even create the counter key.
    EXPECT_EQ(ga->LogEventGameComplete(), 0);
    EXPECT_FALSE(KzPlayerPrefs::HasKey("LastGameComplete"));

    ga->LogFirstGameStart();
    b.Clear();
    // Runs one past the last milestone, so 31 shows that nothing follows 30. The counts in
    // between, such as 4 or 11, still return n but send no event.
    for (int n = 1; n <= 31; ++n) EXPECT_EQ(ga->LogEventGameComplete(), n);
    EXPECT_EQ(b.Calls(), (Strings{"event First_Game_Complete", "event Game_Complete_2", "event Game_Complete_3",
                                  "event Game_Complete_5", "event Game_Complete_10", "event Game_Complete_15",
                                  "event Game_Complete_20", "event Game_Complete_30"}));

    // A count set back (an old backup) does not send a milestone a second time.
    KzPlayerPrefs::SaveInt("LastGameComplete", 4);
    b.Clear();
    // The new object reads 4 and counts to 5. That milestone went out in the loop above, so what
    // was sent is remembered apart from the count.
    EXPECT_EQ(Make()->LogEventGameComplete(), 5);
    EXPECT_TRUE(b.Calls().empty());
}

TEST_F(KzGameAnalyticsTest, TheDayTableChoosesTheEventByWholeDays) {
    // The pairs sit on the edges of each range. The number in the name is one higher than the days
    // passed: 13 days gives day14_login, while 12 still belongs to day7_login. Zero and negative
    // days have no event, and the last range has no upper end.
    const std::pair<int, const char*> cases[] = {
        {-3, nullptr},       {0, nullptr},        {1, "day2_login"},   {2, "day3_login"},   {3, "day4_login"},
        {4, "day5_login"},   {5, "day6_login"},   {6, "day7_login"},   {12, "day7_login"},  {13, "day14_login"},
        {28, "day14_login"}, {29, "day30_login"}, {58, "day30_login"}, {59, "day60_login"}, {88, "day60_login"},
        {89, "day90_login"}, {4000, "day90_login"},
    };
    for (const auto& [d, name] : cases) {
        SCOPED_TRACE(d);
        const char* got = KzGameAnalytics::DayLoginEvent(d);
        // Null becomes an empty string on both sides, because a std::string must not be built from
        // a null pointer.
        EXPECT_EQ(got ? std::string(got) : "", name ? std::string(name) : "");
    }
}

TEST_F(KzGameAnalyticsTest, AReturnOnDayTenSendsDay7WithValueElevenOnceThenNothingUntilDayThirteen) {
    RecordingBackend& b = InitWithOne();
    auto ga = Make();
    ga->LogFirstGameStart();
    b.Clear();
    const std::int64_t start = now;
    struct Step {
        std::int64_t at;
        Strings sent;
    };
    // The value sent is the days passed plus one, so 10 days gives 11. Day 12 is still in the
    // day7_login range, which was already sent, so the next event waits for day 13.
    const Step steps[] = {
        {start + 3600, {}},                                  // the same day
        {start + 10 * kDay, {"float day7_login 11"}},
        {start + 10 * kDay + 60, {}},
        {start + 12 * kDay, {}},
        {start + 13 * kDay, {"float day14_login 14"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at - start);
        b.Clear();
        now = s.at;
        ga->LogEventDayLogin();
        EXPECT_EQ(b.Calls(), s.sent);
    }
}

TEST_F(KzGameAnalyticsTest, DaysAreLocalCalendarDatesNotSpansOf24Hours) {
    struct Case {
        const char* what;
        std::int64_t from, to;
        std::int64_t days;
    };
    // Local Berlin times: 2024-03-30 23:30 CET is 22:30 UTC.
    const std::int64_t lateSat = 1711837800;
    // Dividing the seconds by 86400 would fail here. The third case is 166 hours, which is 6 whole
    // days, yet it runs from 30 March to 6 April and counts 7. The last one is 46 hours back but
    // crosses two dates, hence -2.
    const Case cases[] = {
        {"23:30 to 00:30 the next morning", lateSat, lateSat + 3600, 1},
        {"across the spring change (a 23 hour day)", lateSat, lateSat + 23 * 3600, 1},
        {"a week less two hours, summer time at its end", lateSat, lateSat + 7 * kDay - 7200, 7},
        {"back in time", lateSat + 2 * kDay - 7200, lateSat, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KzGameAnalytics::CalendarDaysBetween(c.from, c.to), c.days);
    }
}

TEST_F(KzGameAnalyticsTest, JunkStoredValuesFallBackToDefaultsWithALogLine) {
    struct Case {
        const char* login;
        int count;
        const char* logged;
    };
    const Case cases[] = {
        {"yesterday", 0, "FirstGameLogin is not a number"},
        {"12abc", 0, "FirstGameLogin is not a number"},
        {"-86400", 0, "FirstGameLogin is negative"},
        {"99999999999", 0, "FirstGameLogin lies in the future"},
        {"", -7, "LastGameComplete is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Each case gets its own context, so stored values do not carry over. The last case writes
        // no login and must not find the one before it.
        Eng::Context inner;
        RecordingBackend& b = InitWithOne();
        // Marks the first start as done without LogFirstGameStart, which would store a valid time
        // over the junk. The completed game at the end can then count.
        KzPlayerPrefs::SetBool("First_Game_Start", true);
        if (*c.login) KzPlayerPrefs::SetString("FirstGameLogin", c.login);
        KzPlayerPrefs::SetInt("LastGameComplete", c.count);
        // The stored values are checked while the object is made, so the recorder has to exist
        // before Make.
        LogRecorder log;
        auto ga = Make();
        EXPECT_EQ(CountLines(log, c.logged), 1u) << log.Dump();
        // A rejected login is replaced by the current time. That makes today day 0, so the login
        // call below sends nothing.
        EXPECT_EQ(ga->FirstGameLoginSeconds(), now);
        EXPECT_EQ(ga->GetLastGameComplete(), 0);
        ga->LogEventDayLogin();
        EXPECT_TRUE(b.Calls().empty()) << "day 0";
        EXPECT_EQ(ga->LogEventGameComplete(), 1);
    }
}

TEST_F(KzGameAnalyticsTest, AClockSetBackSendsNoDayEvent) {
    RecordingBackend& b = InitWithOne();
    auto ga = Make();
    ga->LogFirstGameStart();
    b.Clear();
    now -= 5 * kDay;
    ga->LogEventDayLogin();
    // The new object finds a stored start five days ahead of its clock and must stay as silent as
    // the running one.
    Make()->LogEventDayLogin();
    EXPECT_TRUE(b.Calls().empty());
}

TEST_F(KzGameAnalyticsTest, LevelKeysFormatTheGroupAndTheIndex) {
    struct Case {
        int id;
        const char* mainGroup;
        const char* dailyGroup;
        const char* index;
    };
    // A group holds 500 levels: 500 is still in 01, 501 opens 02, and 1234 gives 1233 / 500 + 1 =
    // 3. Ids below 1 fall into group 01. The padding is a minimum width, so 123456 keeps its six
    // digits, and a minus sign does not count towards the five.
    const Case cases[] = {
        {1, "MainLevel_01", "DailyLevel_01", "L00001"},
        {500, "MainLevel_01", "DailyLevel_01", "L00500"},
        {501, "MainLevel_02", "DailyLevel_02", "L00501"},
        {1234, "MainLevel_03", "DailyLevel_03", "L01234"},
        {5000, "MainLevel_11", "DailyLevel_11", "L05000"},
        {123456, "MainLevel_247", "DailyLevel_247", "L123456"},
        {0, "MainLevel_01", "DailyLevel_01", "L00000"},
        {-5, "MainLevel_01", "DailyLevel_01", "L-00005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(KzGameAnalytics::MainLevelGroupKey(c.id), c.mainGroup);
        EXPECT_EQ(KzGameAnalytics::DailyLevelGroupKey(c.id), c.dailyGroup);
        EXPECT_EQ(KzGameAnalytics::LevelIndexKey(c.id), c.index);
    }
    EXPECT_EQ(KzGameAnalytics::Format("Main_{0}_{1:D2}", {3, 2}), "Main_3_02");
    // Only a placeholder with a matching argument is replaced. Index 2 has no argument, x is not a
    // number and the last brace is never closed, so all three are copied as they stand.
    EXPECT_EQ(KzGameAnalytics::Format("{0:D3}|{2}|{x}|{", {7, 8}), "007|{2}|{x}|{");
}

}  // namespace
