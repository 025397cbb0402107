// The reminders: the remote option decides what is scheduled (one table of option strings), at
// local clock hours also across a daylight-saving change; the start cleans the schedule, asks for
// the permission and schedules even when it is denied; switching rebuilds the schedule and never
// leaves duplicates; taps and arrivals are reported once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/Screen.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/Version.h"
#include "kit/notify/NotificationManager.h"
#include "services/Messaging.h"
#include "tests/kit/notify_fixture.h"

namespace {

using Kz::NotificationManager;
using NotifyTest::NotifyEnv;
using Strings = std::vector<std::string>;

// Init as the start-up driver makes it, then long enough for the permission and the schedule.
void Start(NotifyEnv& n, Kz::NotificationSettingCallback cb = nullptr) {
    NotificationManager::Instance().Init(std::move(cb));
    n.env.Seconds(1);
}

TEST(NotificationManager, TheRemoteOptionDecidesTheSchedule) {
    const Strings sixDefaults = {"2025-01-03T00:00+01:00 once", "2025-01-05T00:00+01:00 once",
                                 "2025-01-07T00:00+01:00 once", "2025-01-17T00:00+01:00 once",
                                 "2025-01-22T00:00+01:00 once", "2025-01-27T00:00+01:00 once"};
    struct Case {
        std::optional<std::string> option;
        Strings schedule;
    } cases[] = {
        {std::nullopt, sixDefaults},
        {"exe=1;timespan=", sixDefaults},
        {"exe=abc", sixDefaults},
        {"exe=99999999999", sixDefaults},
        {"==;;exe;timespan", sixDefaults},
        {"exe=1;timespan=30", {"2025-01-03T06:00+01:00 once"}},
        // A time already past is skipped; items that are not whole numbers are skipped.
        {"exe=1;timespan=-30,5,abc,99999999999, 7 ,1.5", {"2025-01-02T05:00+01:00 once", "2025-01-02T07:00+01:00 once"}},
        {"exe=1;timespan=,,,", {}},
        {"exe=2;timespan=9,20", {"2025-01-02T09:00+01:00 daily", "2025-01-02T20:00+01:00 daily"}},
        {"exe=2;timespan=20,20,x", {"2025-01-02T20:00+01:00 daily", "2025-01-02T18:00+01:00 daily"}},
        {"exe=2;timespan=", {"2025-01-02T00:00+01:00 daily"}},
        // A first 0 and 24 (read as 0) repeat the hour before; a negative hour is skipped.
        {"exe=2;timespan=0,24,5,-3", {"2025-01-02T05:00+01:00 daily"}},
        {"exe=2;timespan=,,,", {"2025-01-02T18:00+01:00 daily"}},
        {"exe=9999;timespan=600", {"2025-01-01T08:02+01:00 once", "2025-01-01T08:08+01:00 once"}},
        {"exe=0;timespan=5", {}},
        {"exe=3;timespan=5", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.value_or("(no key)"));
        NotifyEnv n(c.option);
        Start(n);
        EXPECT_EQ(n.Schedule(), c.schedule);
        for (const auto& r : n.Service().Scheduled()) {
            EXPECT_EQ(r.notification.title, Kz::Version::ProductName());
            const auto& texts = NotificationManager::Instance().nofictionText;
            EXPECT_NE(std::find(texts.begin(), texts.end(), r.notification.text), texts.end()) << r.notification.text;
            EXPECT_FALSE(r.notification.number);  // no badge
            EXPECT_EQ(r.channel, "default");
        }
    }
}

TEST(NotificationManager, RandomOptionStringsScheduleOnlyFutureRemindersAndNeverCrash) {
    NotifyEnv n("exe=0");
    Start(n);
    NotificationManager& m = NotificationManager::Instance();
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789-,;=x ";
    for (int i = 0; i < 300; ++i) {
        std::string s;
        for (int k = static_cast<int>(rng() % 24); k > 0; --k) s += alphabet[rng() % alphabet.size()];
        n.remote->defaultParams["notification"] = std::string(i % 2 ? "exe=2;timespan=" : "exe=1;timespan=") + s;
        m.SetNotificationsEnabled(true);
        n.env.Frames(2);
        for (const auto& r : n.Service().Scheduled())
            EXPECT_GT(r.notification.fireTimeMs, Svc::Clock().NowMs()) << s;
    }
}

TEST(NotificationManager, RemindersKeepTheirLocalHourAcrossADaylightSavingChange) {
    // 2025-03-28 08:00 local; summer time begins on the 30th.
    NotifyEnv n(std::nullopt, R"({"clock": {"start": 1743145200}})");
    Start(n);
    EXPECT_EQ(n.Schedule(), (Strings{"2025-03-30T00:00+01:00 once", "2025-04-01T00:00+02:00 once",
                                     "2025-04-03T00:00+02:00 once", "2025-04-13T00:00+02:00 once",
                                     "2025-04-18T00:00+02:00 once", "2025-04-23T00:00+02:00 once"}));
}

TEST(NotificationManager, TheStartCleansTheScheduleAsksForThePermissionAndThenStartsPushMessaging) {
    struct Case {
        const char* permission;
        bool on;
    } cases[] = {{"granted", true}, {"denied", true}, {"granted", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.permission) + (c.on ? " on" : " off"));
        NotifyEnv n(std::nullopt, std::string(R"({"notifications": {"permissionDelay": 0.3, "permission": ")") +
                                      c.permission + "\"}}");
        Kz::AdLogicManager::Instance().FirebaseReady = true;
        // A previous run's reminders are still there.
        n.Service().Initialize({"default", "old", "old"});
        Svc::LocalNotification old;
        old.fireTimeMs = Svc::Clock().NowMs() + 3'600'000;
        n.Service().Send(old, "default");
        const bool on = c.on;
        NotificationManager::Instance().Init([on] { return Kz::KzNotificationSetting{on, ""}; });
        EXPECT_TRUE(n.Service().Scheduled().empty());
        const auto& channels = n.Service().Channels();
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels[0].name, "Notifications");
        EXPECT_EQ(channels[0].description, "Main notifications");
        EXPECT_TRUE(n.log.Has("Init...NotificationManager Ready"));
        n.env.Seconds(0.2);
        EXPECT_EQ(Eng::Context::Current().Find<Svc::Messaging>(), nullptr);  // after the permission
        n.env.Seconds(0.3);
        EXPECT_TRUE(n.log.Has(std::string("Permission result: ") + c.permission));
        EXPECT_EQ(n.Service().Scheduled().size(), c.on ? 6u : 0u);
        ASSERT_NE(Eng::Context::Current().Find<Svc::Messaging>(), nullptr);
        EXPECT_TRUE(Eng::Single<Svc::Messaging>().PermissionRequested());
    }
}

TEST(NotificationManager, SwitchingRebuildsTheScheduleAndQuickSwitchesLeaveNoDuplicates) {
    NotifyEnv n("exe=2;timespan=9,20");
    Start(n);
    NotificationManager& m = NotificationManager::Instance();
    ASSERT_EQ(n.Service().Scheduled().size(), 2u);
    m.SetNotificationsEnabled(false);
    n.env.Seconds(0.5);
    EXPECT_TRUE(n.Service().Scheduled().empty());
    m.SetNotificationsEnabled(true);
    n.env.Seconds(0.5);
    EXPECT_EQ(n.Service().Scheduled().size(), 2u);

    // While the configuration is not ready the steps wait; the last switch decides.
    Kz::AdConfig::Instance().ready = false;
    struct Case {
        std::vector<bool> switches;
        std::size_t scheduled;
    } cases[] = {{{true, true, true}, 2}, {{true, false}, 0}, {{false, true}, 2}, {{true, true, false, true}, 2}};
    for (const auto& c : cases) {
        for (bool on : c.switches) {
            m.SetNotificationsEnabled(on);
            n.env.Frames(3);
        }
        Kz::AdConfig::Instance().ready = true;
        n.env.Seconds(0.5);
        EXPECT_EQ(n.Service().Scheduled().size(), c.scheduled);
        Kz::AdConfig::Instance().ready = false;
    }
}

TEST(NotificationManager, TapsAndArrivalsAreReportedOnceEach) {
    const auto root = SvcTest::FreshDir("notify-taps");
    {
        // The last run: a reminder was delivered in the background and tapped, and the app was
        // not running any more; the tap starts the next run.
        NotifyEnv n(std::nullopt, "{}", root);
        n.Service().Initialize({"default", "n", "d"});
        Svc::LocalNotification r;
        r.title = "Solitaire";
        r.text = "come back";
        r.fireTimeMs = Svc::Clock().NowMs() + 1000;
        n.Service().Send(r, "default");
        n.env.engine->GetScreen().onPause.Invoke(true);
        n.env.Seconds(2);
        std::string why;
        ASSERT_TRUE(n.Service().Tap(std::nullopt, why)) << why;
    }
    NotifyEnv n("exe=9999", "{}", root);
    auto resume = [&] {
        n.env.engine->GetScreen().onPause.Invoke(true);
        n.env.Frames(1);
        n.env.engine->GetScreen().onPause.Invoke(false);
        n.env.Frames(1);
    };
    resume();  // before the kit starts: reported at its start
    EXPECT_TRUE(n.NotificationEvents().empty());
    Start(n);
    EXPECT_EQ(n.NotificationEvents(), Strings{"OnNotificationClicked"});
    EXPECT_TRUE(n.log.Has("OnNotificationsClicked id:1 title:Solitaire, text:come back"));
    EXPECT_TRUE(n.Service().Delivered().empty());
    resume();  // the service still reports that response: not again
    EXPECT_EQ(n.NotificationEvents().size(), 1u);

    // The test reminders (2 and 8 minutes): the first arrives while the game runs.
    n.env.Seconds(125);
    EXPECT_EQ(n.NotificationEvents(), (Strings{"OnNotificationClicked", "OnNotificationsReceived"}));
    EXPECT_TRUE(n.Service().Delivered().empty());

    // The second falls due in the background and is tapped there.
    n.env.engine->GetScreen().onPause.Invoke(true);
    Svc::Clock().Advance(600);
    std::string why;
    ASSERT_TRUE(n.Service().Tap(std::nullopt, why)) << why;
    ASSERT_EQ(n.Service().Delivered().size(), 1u);
    n.env.engine->GetScreen().onPause.Invoke(false);
    EXPECT_TRUE(n.log.Has("Notification OnApplicationPause:False"));
    EXPECT_EQ(n.NotificationEvents(), (Strings{"OnNotificationClicked", "OnNotificationsReceived", "OnNotificationClicked"}));
    EXPECT_TRUE(n.Service().Delivered().empty());
    resume();
    EXPECT_EQ(n.NotificationEvents().size(), 3u);
}

}  // namespace
