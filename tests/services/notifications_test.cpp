// The local notification stand-in: the schedule survives restarts and is delivered by the wall
// clock (notice in the foreground, the tray in the background), daily ones keep their local hour
// across a daylight-saving change, a bad file is set aside, a tap is the response of the run it
// resumes or of the next start only, and the permission answers after its delay.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Screen.h"
#include "services/LocalTime.h"
#include "services/Notifications.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/data/prefs_testutil.h"
#include "tests/services/ScopedTz.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Svc::LocalNotification;
using Svc::LocalNotifications;
using Svc::NotificationRecord;

namespace {

const Svc::NotificationChannel kChannel{"default", "Notifications", "Main notifications"};

LocalNotification At(std::int64_t ms, bool daily = false, const std::string& title = "T") {
    LocalNotification n;
    n.title = title;
    n.text = "body";
    n.fireTimeMs = ms;
    n.repeatDaily = daily;
    return n;
}

std::int64_t NowMs() { return Svc::Clock().NowMs(); }

void Pause(Env& env, bool paused) { env.engine->GetScreen().onPause.Invoke(paused); }

}  // namespace

TEST(LocalNotifications, TheScheduleSurvivesARestartAndIsDeliveredByTheWallClock) {
    ScopedTz tz("UTC0");
    const fs::path root = FreshDir("ntf-deliver");
    int firstId = 0, dailyId = 0;
    {
        Env env(root);
        LocalNotifications s;
        EXPECT_EQ(s.Send(At(NowMs() + 60'000), "default"), -1);  // no channel yet
        s.Initialize(kChannel);
        std::vector<int> heard;
        s.onReceived = [&](const NotificationRecord& r) { heard.push_back(r.id); };
        firstId = s.Send(At(NowMs() + 60'000, false, "once"), "default");
        dailyId = s.Send(At(NowMs() + 120'000, true, "daily"), "default");
        EXPECT_NE(firstId, dailyId);
        env.Seconds(59);
        EXPECT_TRUE(heard.empty());
        env.Seconds(2);  // the one-time one falls due in the foreground: a notice, not the tray
        EXPECT_EQ(heard, std::vector<int>{firstId});
        EXPECT_TRUE(s.Delivered().empty());
        ASSERT_EQ(s.Scheduled().size(), 1u);

        Pause(env, true);
        Svc::Clock().Advance(3 * 86400);  // three days untouched: the daily one shows once
        env.Frames(1);
        EXPECT_EQ(heard.size(), 1u);
        ASSERT_EQ(s.Delivered().size(), 1u);
        EXPECT_EQ(s.Delivered()[0].id, dailyId);
        ASSERT_EQ(s.Scheduled().size(), 1u);
        EXPECT_GT(s.Scheduled()[0].notification.fireTimeMs, NowMs());
        EXPECT_LE(s.Scheduled()[0].notification.fireTimeMs, NowMs() + 86'400'000);
    }
    // The next run: the daily one waits where it was; what falls due before the start is in the tray.
    {
        Env env(root);
        Svc::Clock().Advance(86400);
        LocalNotifications s;
        ASSERT_EQ(s.Scheduled().size(), 1u);
        EXPECT_EQ(s.Scheduled()[0].id, dailyId);
        ASSERT_EQ(s.Delivered().size(), 1u);  // shown again: the same id replaces the older one
        EXPECT_EQ(s.Delivered()[0].id, dailyId);
        s.CancelAllScheduled();
        s.CancelAllDelivered();
        const int next = s.Send(At(NowMs() + 1000), "default");  // a registered channel is kept too
        EXPECT_GT(next, dailyId);  // ids never come back across runs
    }
}

TEST(LocalNotifications, ADailyReminderKeepsItsLocalHourAcrossADaylightSavingChange) {
    ScopedTz tz(kBerlinTz);
    // 2025-03-29 08:00 local (+01:00); summer time starts on the 30th at 02:00.
    Env env(FreshDir("ntf-dst"), R"({"clock": {"start": 1743231600}})");
    std::int64_t nine = 0;
    ASSERT_TRUE(Svc::LocalTimeMs(Svc::WallClock::LocalDateOf(NowMs() / 1000), 9, 0, nine));
    EXPECT_EQ(Svc::WallClock::LocalIsoOf(nine), "2025-03-29T09:00:00.000+01:00");
    // Hours past 23 run on into the following days at the local hour, not 24 h steps.
    std::int64_t later = 0;
    ASSERT_TRUE(Svc::LocalTimeMs(Svc::WallClock::LocalDateOf(NowMs() / 1000), 24 * 3, 0, later));
    EXPECT_EQ(Svc::WallClock::LocalIsoOf(later), "2025-04-01T00:00:00.000+02:00");

    LocalNotifications s;
    s.Initialize(kChannel);
    s.Send(At(nine, true), "default");
    // 23 hours on (the 30th, 08:00 summer time): delivered once, next at 09:00 local, which is 23
    // hours after the last one (24 hours would be 10:00).
    Svc::Clock().Advance(23 * 3600);
    env.Frames(1);
    ASSERT_EQ(s.Scheduled().size(), 1u);
    EXPECT_EQ(Svc::WallClock::LocalIsoOf(s.Scheduled()[0].notification.fireTimeMs), "2025-03-30T09:00:00.000+02:00");
}

TEST(LocalNotifications, ABadScheduleFileIsSetAsideAndTheServiceStartsEmpty) {
    const nlohmann::json record = {{"id", 2}, {"channel", "default"}, {"title", "t"}, {"text", "b"},
                                   {"fireMs", 1}, {"repeatDaily", false}, {"number", nullptr}};
    const nlohmann::json good = {{"format", 1},
                                 {"nextId", 3},
                                 {"channels", {{{"id", "default"}, {"name", "N"}, {"description", "D"}}}},
                                 {"scheduled", {record}},
                                 {"delivered", nlohmann::json::array()},
                                 {"response", nullptr}};
    auto with = [&](const char* path, nlohmann::json value) {
        nlohmann::json j = good;
        j[nlohmann::json::json_pointer(path)] = std::move(value);
        return j.dump();
    };
    nlohmann::json twice = good;
    twice["scheduled"].push_back(record);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", R"({"format": 1, "nextId")"},
        {"an empty object", "{}"},
        {"a list", "[]"},
        {"another format", with("/format", 2)},
        {"a title that is a number", with("/scheduled/0/title", 7)},
        {"a time that is text", with("/scheduled/0/fireMs", "tomorrow")},
        {"an id used twice", twice.dump()},
        {"a next id not above the ids", with("/nextId", 2)},
        {"a negative id", with("/scheduled/0/id", -2)},
        {"no delivered list", with("/delivered", nullptr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Env env(FreshDir("ntf-bad"));
        WriteFile(env.data / LocalNotifications::kFileName, c.text);
        PrefsTest::LogRecorder log;
        LocalNotifications s;
        EXPECT_TRUE(s.Scheduled().empty());
        EXPECT_TRUE(s.Delivered().empty());
        EXPECT_EQ(ReadFile(env.data / "notifications.json.bad"), c.text);
        EXPECT_TRUE(log.Has("kept as notifications.json.bad"));
        s.Initialize(kChannel);
        EXPECT_EQ(s.Send(At(NowMs() + 1000), "default"), 1);
    }
    // The well-formed one loads (its reminder, long past, waits in the tray).
    Env env(FreshDir("ntf-good"));
    WriteFile(env.data / LocalNotifications::kFileName, good.dump());
    LocalNotifications s;
    EXPECT_FALSE(fs::exists(env.data / "notifications.json.bad"));
    ASSERT_EQ(s.Delivered().size(), 1u);
    EXPECT_EQ(s.Send(At(NowMs() + 1000), "default"), 3);
}

TEST(LocalNotifications, AKillDuringAWriteLeavesTheOldOrTheNewFileWhole) {
    const fs::path root = FreshDir("ntf-kill");
    fs::create_directories(root / "data");
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes as fast as it can until it is killed.
            Env env(root);
            LocalNotifications s;
            s.Initialize(kChannel);
            for (int i = 0;; ++i) {
                const int id = s.Send(At(4'000'000'000'000 + i), "default");
                if (i % 7 == 6) s.CancelScheduled(id);
                if (i % 2 == 1) env.Frames(1);
            }
        }
        ::usleep(static_cast<useconds_t>(20'000 + round * 7'000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        Env env(root);
        PrefsTest::LogRecorder log;
        LocalNotifications s;
        EXPECT_FALSE(fs::exists(env.data / "notifications.json.bad")) << "round " << round;
        EXPECT_FALSE(log.Has("kept as")) << log.Dump();
    }
}

TEST(LocalNotifications, ATapIsTheResponseOfTheRunItResumesOrOfTheNextStartOnly) {
    const fs::path root = FreshDir("ntf-tap");
    int first = 0, second = 0;
    {
        Env env(root);
        LocalNotifications s;
        s.Initialize(kChannel);
        first = s.Send(At(NowMs() + 1000), "default");
        second = s.Send(At(NowMs() + 2000), "default");
        std::string why;
        EXPECT_FALSE(s.Tap(std::nullopt, why));
        EXPECT_EQ(why, "no notification has been delivered");
        Pause(env, true);
        Svc::Clock().Advance(10);  // no frame: the tap itself sees what is due
        ASSERT_TRUE(s.Tap(first, why)) << why;
        EXPECT_FALSE(s.Tap(99, why));
        Pause(env, false);  // the running app takes it
        ASSERT_TRUE(s.LastResponded());
        EXPECT_EQ(s.LastResponded()->id, first);
        Pause(env, true);
        ASSERT_TRUE(s.Tap(std::nullopt, why));  // the newest
        EXPECT_EQ(s.LastResponded()->id, second);
    }  // killed before it came back: the tap starts the next run
    {
        Env env(root);
        LocalNotifications s;
        ASSERT_TRUE(s.LastResponded());
        EXPECT_EQ(s.LastResponded()->id, second);
    }
    Env env(root);
    LocalNotifications s;
    EXPECT_FALSE(s.LastResponded());
}

TEST(LocalNotifications, ThePermissionIsAnsweredAfterItsDelay) {
    for (const char* answer : {"granted", "denied"}) {
        Env env(FreshDir("ntf-perm"),
                std::string(R"({"notifications": {"permissionDelay": 1.0, "permission": ")") + answer + "\"}}");
        LocalNotifications s;
        auto request = s.RequestPermission();
        env.Seconds(0.9);
        EXPECT_EQ(request->Status(), Svc::NotificationPermission::Pending);
        env.Seconds(0.2);
        EXPECT_STREQ(Svc::PermissionName(request->Status()), answer);
        EXPECT_STREQ(Svc::PermissionName(s.Permission()), answer);
    }
}
