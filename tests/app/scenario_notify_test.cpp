// Reminders and push messaging in the running game, through the script driver: what the remote
// option schedules (at local hours, also across a daylight-saving change), the options switch and
// restarts, arrivals and taps reported once each, a denied permission, and the push token reaching
// attribution only with Firebase.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/app/GameRunner.h"
#include "tests/services/ScopedTz.h"

namespace {

using namespace TestSupport;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// The schedule test accepts any of these as the body of any reminder, so neither their order nor
// which text goes with which hour is checked.
const Strings kTexts = {"There is new game mode unlocked, come to play!", "I miss you so much. Please come back.",
                        "Time to restart your daily challenge, good luck!", "Daily spin is ready! Good luck!",
                        "Got tired? Now is the time to relax!"};

// The kit's chain (dependencies, configuration, consent, then reminders and their permission)
// takes about two seconds of game time.
const std::string kStarted = "wait 4\n";

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// a game run reads it.
void WriteJson(const fs::path& file, const nlohmann::json& j) { std::ofstream(file, std::ios::binary) << j.dump(2); }

// A data folder whose served configuration has "notification" set to `option` (none: no key).
fs::path Folder(const std::string& name, const std::optional<std::string>& option,
                const nlohmann::json& services = nlohmann::json::object()) {
    fs::path dir = FreshDir(name);
    // Starting from the full configuration in the assets keeps the other options at their usual
    // values, so a case differs only in its "notification" key.
    auto config = nlohmann::json::parse(ReadFile(fs::path(SOL_ASSETS_DIR) / "remote_config.json"));
    // The option goes in as one string, not as nested JSON. With none given the key is removed
    // outright, since the asset file may carry one of its own.
    if (option) config["notification"] = *option;
    else config.erase("notification");
    WriteJson(dir / "remote_config.json", config);
    if (!services.empty()) WriteJson(dir / "services.json", services);
    return dir;
}

// Each scheduled reminder as "yyyy-MM-ddTHH:mm+hh:mm once|daily".
Strings Schedule(const nlohmann::json& dump) {
    Strings out;
    for (const auto& r : dump["notifications"]["scheduled"]) {
        const std::string t = r["time"];
        // Cuts the seconds and milliseconds, the seven characters from 16 to 22:
        // "2025-01-03T00:00:00.000+01:00" becomes "2025-01-03T00:00+01:00". Keeping the offset
        // lets a case tell winter time from summer time. A time shorter than 23 characters makes
        // substr throw.
        out.push_back(t.substr(0, 16) + t.substr(23) + (r["repeat"].get<bool>() ? " daily" : " once"));
    }
    return out;
}

// The values of the "Notification" events among a dump's analytics lines.
Strings NotificationEvents(const nlohmann::json& dump) {
    Strings out;
    // A dump lists only the events since the dump before it, which is why the taps test can expect
    // a single value, or none, from each dump.
    for (const auto& l : dump["analytics"])
        if (l["name"] == "Notification") out.push_back(l["params"]["Notification"]);
    return out;
}

// A failed exit code is recorded but does not stop the test, because gtest's ASSERT macros cannot
// be used in a function that returns a value. Callers therefore check the number of dumps before
// they index them.
GameRun Play(const fs::path& dir, const std::string& script) {
    GameRun r = RunGame(dir, script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
}

TEST(NotifyScenario, TheServedOptionSchedulesRemindersAtLocalHours) {
    SvcTest::ScopedTz tz(SvcTest::kBerlinTz);  // the game inherits the zone
    // The default hours, used when the key is absent: 24, 72, 120, 360, 480 and 600 hours after
    // the start of 2 January.
    const Strings midnights = {"2025-01-03T00:00+01:00 once", "2025-01-05T00:00+01:00 once",
                               "2025-01-07T00:00+01:00 once", "2025-01-17T00:00+01:00 once",
                               "2025-01-22T00:00+01:00 once", "2025-01-27T00:00+01:00 once"};
    // With exe=1 the timespan numbers are hours and may exceed a day: 43 is 24 + 19, so it lands
    // on 3 January at 19:00, and 619 is 25 days + 19, so 27 January at 19:00. With exe=2 they are
    // hours of the day and the reminders repeat.
    struct Case {
        const char* what;
        std::optional<std::string> option;
        nlohmann::json services;
        Strings schedule;
    } cases[] = {
        {"no key", std::nullopt, nlohmann::json::object(), midnights},
        {"the shipped evening hours", "exe=1;timespan=43,91,139,379,499,619", nlohmann::json::object(),
         {"2025-01-03T19:00+01:00 once", "2025-01-05T19:00+01:00 once", "2025-01-07T19:00+01:00 once",
          "2025-01-17T19:00+01:00 once", "2025-01-22T19:00+01:00 once", "2025-01-27T19:00+01:00 once"}},
        {"daily 9 and 20", "exe=2;timespan=9,20", nlohmann::json::object(),
         {"2025-01-02T09:00+01:00 daily", "2025-01-02T20:00+01:00 daily"}},
        {"daily 20, 20, x", "exe=2;timespan=20,20,x", nlohmann::json::object(),
         {"2025-01-02T20:00+01:00 daily", "2025-01-02T18:00+01:00 daily"}},
        // 2025-03-28 08:00 local; summer time begins on the 30th and the reminders stay at midnight.
        {"across summer time", std::nullopt, {{"clock", {{"start", 1743145200}}}},
         {"2025-03-30T00:00+01:00 once", "2025-04-01T00:00+02:00 once", "2025-04-03T00:00+02:00 once",
          "2025-04-13T00:00+02:00 once", "2025-04-18T00:00+02:00 once", "2025-04-23T00:00+02:00 once"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r = Play(Folder("notify-schedule", c.option, c.services), kStarted + "dump\nquit\n");
        ASSERT_EQ(r.dumps.size(), 1u);
        const nlohmann::json& d = r.dumps[0];
        // Order counts: "20,20,x" must give 20:00 before 18:00, with no second 20:00. In the
        // summer time case, adding 48 elapsed hours to 30 March 00:00+01:00 would give 01:00+02:00
        // on 1 April, so the expected midnight holds only if days are counted in local time.
        EXPECT_EQ(Schedule(d), c.schedule);
        for (const auto& n : d["notifications"]["scheduled"]) {
            EXPECT_EQ(n["title"], "Solitaire");
            EXPECT_NE(std::find(kTexts.begin(), kTexts.end(), n["body"].get<std::string>()), kTexts.end());
            EXPECT_TRUE(n["badge"].is_null());
        }
        EXPECT_EQ(d["notifications"]["permission"], "granted");
    }
}

TEST(NotifyScenario, TheOptionsSwitchAndRestartsRebuildTheScheduleAndNeverMergeIt) {
    // All three runs share this folder, because each one starts from the switch setting and the
    // schedule the run before it left. Their order matters.
    const fs::path dir = Folder("notify-switch", std::nullopt);
    // The last press comes after the second dump: it does not affect the checks on this run but
    // stores "off" for the next one.
    GameRun first = Play(dir, kStarted +
                                 "show UIOption\nwait 1\npress UIOption.ntfOffToggle\nwait 1\ndump\n"
                                 "press UIOption.ntfOnToggle\nwait 1\ndump\n"
                                 "press UIOption.ntfOffToggle\nwait 1\nquit\n");
    ASSERT_EQ(first.dumps.size(), 2u);
    EXPECT_TRUE(first.dumps[0]["notifications"]["scheduled"].empty());
    EXPECT_EQ(first.dumps[1]["notifications"]["scheduled"].size(), 6u);

    // Stored off: a restart schedules nothing.
    GameRun off = Play(dir, kStarted + "dump\nshow UIOption\nwait 1\npress UIOption.ntfOnToggle\nwait 1\nquit\n");
    ASSERT_EQ(off.dumps.size(), 1u);
    // This dump is taken before the switch is pressed. The press after it turns reminders on again
    // and leaves six scheduled for the third run.
    EXPECT_TRUE(off.dumps[0]["notifications"]["scheduled"].empty());

    // Stored on, with the last run's six still in the schedule: rebuilt, not added to.
    GameRun on = Play(dir, kStarted + "dump\nquit\n");
    ASSERT_EQ(on.dumps.size(), 1u);
    // Twelve here would mean that the start added its reminders to those already scheduled.
    EXPECT_EQ(on.dumps[0]["notifications"]["scheduled"].size(), 6u);
}

TEST(NotifyScenario, ArrivalsAndTapsAreReportedOnceEachAlsoTheTapThatStartsTheGame) {
    const fs::path dir = Folder("notify-taps", std::nullopt);
    GameRun first = Play(dir, kStarted +
                                 "dump\n"
                                 // Two days on while playing: the first reminder arrives.
                                 "clock 2d\nwait 1\ndump\n"
                                 // In the background two days more; the player taps it and comes back.
                                 "pause\nclock 2d\nnotification tap\nresume\nwait 1\ndump\n"
                                 "pause\nwait 1\nresume\nwait 1\ndump\n"
                                 // Tapped while the game is gone: the tap starts the next run.
                                 "pause\nclock 2d\nnotification tap\nkill\n");
    ASSERT_EQ(first.dumps.size(), 4u);
    EXPECT_TRUE(NotificationEvents(first.dumps[0]).empty());
    EXPECT_EQ(NotificationEvents(first.dumps[1]), Strings{"OnNotificationsReceived"});
    // The reminder that arrived leaves the schedule, and nothing is added in its place.
    EXPECT_EQ(first.dumps[1]["notifications"]["scheduled"].size(), 5u);
    // The second reminder came while the game was paused, so only its tap is reported, without a
    // "received" event.
    EXPECT_EQ(NotificationEvents(first.dumps[2]), Strings{"OnNotificationClicked"});
    EXPECT_TRUE(first.dumps[2]["notifications"]["delivered"].empty());
    EXPECT_TRUE(HasLogLine(first.dumps[2], "OnNotificationsClicked id:"));
    EXPECT_TRUE(NotificationEvents(first.dumps[3]).empty());

    // The tap made before the kill is reported in the first dump. Pausing and resuming afterwards
    // must not report it again.
    GameRun second = Play(dir, kStarted + "dump\npause\nwait 1\nresume\nwait 1\ndump\nquit\n");
    ASSERT_EQ(second.dumps.size(), 2u);
    EXPECT_EQ(NotificationEvents(second.dumps[0]), Strings{"OnNotificationClicked"});
    EXPECT_TRUE(NotificationEvents(second.dumps[1]).empty());
    // The second run has used up the stored tap, so a further start from the same folder reports
    // nothing.
    GameRun third = Play(dir, kStarted + "dump\nquit\n");
    EXPECT_TRUE(NotificationEvents(third.dumps.at(0)).empty());
}

TEST(NotifyScenario, ADeniedPermissionStillSchedules) {
    GameRun r = Play(Folder("notify-denied", std::nullopt, {{"notifications", {{"permission", "denied"}}}}),
                    kStarted + "dump\nquit\n");
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["notifications"]["permission"], "denied");
    // The same six as with permission granted: the answer does not decide whether reminders are
    // scheduled.
    EXPECT_EQ(r.dumps[0]["notifications"]["scheduled"].size(), 6u);
    EXPECT_TRUE(HasLogLine(r.dumps[0], "Permission result: denied"));
}

TEST(NotifyScenario, ThePushTokenReachesAttributionOnlyWithFirebase) {
    // Counts the token lines in one dump. Like the analytics, these cover only the time since the
    // previous dump, so the start and the later refresh each count as 1, not as 1 and then 2.
    auto pushTokens = [](const nlohmann::json& dump) {
        return std::count_if(dump["attribution"].begin(), dump["attribution"].end(),
                             [](const nlohmann::json& l) { return l["kind"] == "pushToken"; });
    };
    const fs::path dir = Folder("notify-push", std::nullopt);
    // Debug logging is on for this run, so the check that the token stays out of the log covers
    // the more detailed output too.
    WriteJson(dir / "KzSdkSettings.json", {{"isDebugLogEnable", true}});
    GameRun r = Play(dir, kStarted +
                             "dump\npushtoken\nwait 1\ndump\n"
                             "push adjust_purpose=uninstall detection\nwait 1\ndump\n"
                             "push adjust_purpose=uninstall detection x=1\nwait 1\ndump\nquit\n");
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_EQ(pushTokens(r.dumps[0]), 1);
    EXPECT_EQ(r.dumps[0]["push"]["token"], true);
    EXPECT_TRUE(r.dumps[0]["push"]["permissionRequested"].get<bool>());
    EXPECT_EQ(pushTokens(r.dumps[1]), 1);  // the refreshed one
    EXPECT_TRUE(HasLogLine(r.dumps[2], "KzFirebaseMessaging IsUninstallDetectionPayload!"));
    EXPECT_TRUE(HasLogLine(r.dumps[3], "KzFirebaseMessaging Received key: x ,value:1"));
    // One extra key, x=1, is enough to make the same payload an ordinary message, whose pairs are
    // logged one by one.
    EXPECT_FALSE(HasLogLine(r.dumps[3], "IsUninstallDetectionPayload!"));
    // Read after the game has ended, so this is the token as the run left it in its data folder.
    const std::string token = nlohmann::json::parse(ReadFile(dir / "messaging.json"))["token"];
    EXPECT_EQ(r.err.find(token), std::string::npos);  // never in the log

    GameRun off = Play(Folder("notify-nopush", std::nullopt, {{"firebase", {{"available", false}}}}),
                      "wait 15\ndump\nquit\n");
    ASSERT_EQ(off.dumps.size(), 1u);
    // Local reminders do not depend on Firebase: all six are scheduled although there is no token
    // and no push permission was requested.
    EXPECT_EQ(off.dumps[0]["notifications"]["scheduled"].size(), 6u);
    EXPECT_EQ(off.dumps[0]["push"]["token"], false);
    EXPECT_EQ(off.dumps[0]["push"]["permissionRequested"], false);
    // The zero covers all fifteen seconds of game time, well beyond the start-up chain.
    EXPECT_EQ(pushTokens(off.dumps[0]), 0);
}

}  // namespace
