// The wall clock: headless a fixed start that moves with game time and continues in the next run,
// an offset that moves it and is kept, the window's real time, local dates under TZ, and a
// broken clock file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;

namespace {
struct TzScope {
    explicit TzScope(const char* tz) {
        const char* old = std::getenv("TZ");
        if (old) saved = old, had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TzScope() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool had = false;
};
}  // namespace

TEST(WallClock, HeadlessStartsFixedAdvancesWithGameTimeAndContinuesNextRun) {
    auto root = FreshDir("clock");
    const std::int64_t start = Svc::WallClock::kDefaultStart * 1000;
    {
        Env env(root);
        auto& clock = Svc::Clock();
        EXPECT_EQ(clock.NowMs(), start);
        env.Seconds(90);
        EXPECT_NEAR(clock.NowMs(), start + 90000, 20);
        clock.Advance(10 * 86400);  // `clock 10d`
        EXPECT_NEAR(clock.NowMs(), start + 90000 + 864000000LL, 20);
        env.Seconds(3);  // not yet saved by the frame hook: the end of the run saves
    }
    {
        Env env(root);  // the next run
        auto& clock = Svc::Clock();
        EXPECT_NEAR(clock.NowMs(), start + 93000 + 864000000LL, 20);
        EXPECT_EQ(clock.OffsetSeconds(), 10 * 86400);
    }
}

TEST(WallClock, KilledRunLosesAtMostAFewSeconds) {
    auto root = FreshDir("clock-kill");
    {
        Env env(root);
        Svc::Clock();
        env.Seconds(60);
        // A kill skips destructors: keep only what the file held at this moment.
        const std::string saved = ReadFile(root / "data" / Svc::WallClock::kFileName);
        env.context.reset();
        WriteFile(root / "data" / Svc::WallClock::kFileName, saved);
    }
    Env env(root);
    const std::int64_t now = Svc::Clock().NowMs() - Svc::WallClock::kDefaultStart * 1000;
    EXPECT_GE(now, 55000);
    EXPECT_LE(now, 60000);
}

TEST(WallClock, StartComesFromTheConfigAndABrokenFileStartsAfresh) {
    auto root = FreshDir("clock-bad");
    WriteFile(root / "data" / Svc::WallClock::kFileName, R"({"simulatedMs": "soon"})");
    Eng::Log::TakeCaptured();
    Env env(root, R"({"clock": {"start": 1000000000}})");
    EXPECT_EQ(Svc::Clock().NowMs(), 1000000000LL * 1000);
    EXPECT_TRUE(Logged(Eng::Log::TakeCaptured(), "is not a clock record"));
}

TEST(WallClock, RealTimeFollowsTheSystemPlusTheOffset) {
    Env env(FreshDir("clock-real"));
    auto& clock = Svc::Clock();
    clock.UseRealTime(true);
    clock.Advance(-3600);
    using namespace std::chrono;
    const auto sys = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
    const std::int64_t before = sys() - 3600000;
    const std::int64_t now = clock.NowMs();
    const std::int64_t after = sys() - 3600000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(WallClock, LocalDatesAndIsoFollowTheTimeZone) {
    TzScope tz("Asia/Tokyo");
    // 2025-01-01 16:30:00 UTC is the 2nd in Tokyo (UTC+9).
    const std::int64_t t = 1735749000;
    EXPECT_EQ(Svc::WallClock::LocalDateOf(t), (Svc::LocalDate{2025, 1, 2}));
    EXPECT_EQ(Svc::WallClock::LocalIsoOf(t * 1000 + 7), "2025-01-02T01:30:00.007+09:00");
    TzScope ny("America/New_York");
    EXPECT_EQ(Svc::WallClock::LocalDateOf(t), (Svc::LocalDate{2025, 1, 1}));
    EXPECT_EQ(Svc::WallClock::LocalIsoOf(-1), "1969-12-31T18:59:59.999-05:00");
}

TEST(WallClock, DayNumbersCountCalendarDays) {
    struct Case {
        Svc::LocalDate a, b;
        std::int64_t days;
    } cases[] = {
        {{1970, 1, 1}, {1970, 1, 1}, 0},   {{2025, 1, 1}, {2025, 1, 11}, 10},
        {{2024, 2, 28}, {2024, 3, 1}, 2},  // a leap year
        {{2100, 2, 28}, {2100, 3, 1}, 1},  // a century without one
        {{2024, 12, 31}, {2025, 1, 1}, 1}, {{1969, 12, 31}, {1970, 1, 1}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.b.DayNumber() - c.a.DayNumber(), c.days) << c.a.year << "-" << c.a.month;
    EXPECT_EQ((Svc::LocalDate{2025, 1, 1}).DayNumber(), 20089);
}
