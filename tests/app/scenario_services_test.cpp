// The script driver's commands for the stand-ins: `clock` moves the wall clock without running a
// frame and the move lasts into the next run, `service` changes a services.json value for the run,
// and the dump's `analytics`, `attribution` and `wallClock` fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/ScriptDriver.h"
#include "app/ScriptServices.h"
#include "engine/Task.h"
#include "services/Adjust.h"
#include "services/Firebase.h"
#include "services/ServiceConfig.h"
#include "tests/app/GameRunner.h"
#include "tests/services/ServicesFixture.h"

using Json = nlohmann::json;

namespace {

// Tests the script commands `clock` and `service` and the service fields of the dump at two
// levels. The clock test runs the whole program twice on one data folder and compares dumped
// times, which TzUtc keeps at a +00:00 offset. The other script tests feed a driver through
// RunScript, which steps it frame by frame on an SvcTest::Env, and then check the exit code,
// stderr or the shared Svc::Config(). The last test runs no script: it calls Dump() directly
// around service calls, so what one dump has reported affects what the next one shows.
struct TzUtc {
    TzUtc() {
        // The value is copied into a string because the pointer from getenv may dangle once setenv
        // changes the variable.
        if (const char* tz = std::getenv("TZ")) old = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~TzUtc() {
        // An unset TZ and an empty TZ mean different things to the C library, so a variable that
        // was absent is removed again, not set to "".
        if (old)
            setenv("TZ", old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> old;
};

// The driver with only the service commands, run to its end on `env`'s frames.
int RunScript(SvcTest::Env& env, App::ScriptDriver& driver, const std::string& script) {
    driver.SetInput(std::make_unique<std::istringstream>(script));
    Eng::TaskRunner runner;
    runner.Start(driver.Run());
    // The frame limit keeps a script that never finishes from hanging the test.
    for (int i = 0; i < 600 && !driver.Done(); ++i) env.Frames(1);
    return driver.ExitCode();
}

}  // namespace

TEST(ScenarioServices, ClockJumpsWithoutFramesAndLastsIntoTheNextRun) {
    TzUtc tz;
    auto dir = TestSupport::FreshDir("svc-clock");
    auto first = TestSupport::RunGame(dir, "dump\nclock 10d\ndump\nclock -90s\nwait 2\ndump\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 3u);
    EXPECT_EQ(first.dumps[0]["wallClock"], "2025-01-01T07:00:00.000+00:00");
    EXPECT_EQ(first.dumps[1]["wallClock"], "2025-01-11T07:00:00.000+00:00");  // not a frame in between
    // The wall clock moved ten days while the game time stood still, so the jump ran no frames.
    EXPECT_EQ(first.dumps[1]["time"], first.dumps[0]["time"]);
    const std::string afterWait = first.dumps[2]["wallClock"];
    // 07:00:00 less 90 s is 06:58:30, and the 2 s wait makes it 06:58:32. The first 19 characters
    // stop at whole seconds, since the wait may end a fraction late.
    EXPECT_EQ(afterWait.substr(0, 19), "2025-01-11T06:58:32");

    auto second = TestSupport::RunGame(dir, "dump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The next run goes on where the last one stopped (the quit's last frame at most later).
    EXPECT_GE(second.dumps[0]["wallClock"].get<std::string>(), afterWait);
    // Comparing as text works because the timestamps share one fixed-width layout, largest unit
    // first. The shorter bound sorts after every fraction of second 32.
    EXPECT_LT(second.dumps[0]["wallClock"].get<std::string>(), "2025-01-11T06:58:33");
}

TEST(ScenarioServices, BadArgumentsFailWithTheirLine) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"clock", "clock needs a duration"},     {"clock 10", "clock needs a duration"},
        {"clock 10w", "clock needs a duration"}, {"clock -d", "clock needs a duration"},
        {"clock 1.5h", "clock needs a duration"}, {"service adjust.fail", "service needs PATH VALUE"},
        {"service .x 1", "service needs a dotted PATH"},
    };
    auto root = SvcTest::FreshDir("svc-bad");
    SvcTest::Env env(root);
    for (const auto& c : cases) {
        App::ScriptDriver driver;
        App::AddServiceCommands(driver);
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunScript(env, driver, std::string("# first\n") + c.line + "\n"), 2) << c.line;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("script:2: ") + c.why), std::string::npos) << c.line << ": " << err;
    }
    // Covers each unit and a negative value: 61m is 61 * 60 = 3660 and -3d is -3 * 86400 =
    // -259200.
    for (auto [text, seconds] : {std::pair{"90s", 90LL}, {"61m", 3660LL}, {"12h", 43200LL}, {"10d", 864000LL}, {"-3d", -259200LL}})
        EXPECT_EQ(App::ParseDuration(text), std::optional<std::int64_t>(seconds)) << text;
}

TEST(ScenarioServices, ServiceSetsJsonOrText) {
    SvcTest::Env env(SvcTest::FreshDir("svc-service"), R"({"adjust": {"fail": false}})");
    App::ScriptDriver driver;
    App::AddServiceCommands(driver);
    ASSERT_EQ(RunScript(env, driver,
                        "service adjust.fail true\nservice firebase.dependencyDelay 5\n"
                        "service adjust.attribution {\"network\": \"Ads Co\"}\nservice adjust.note no json here\n"),
              0);
    auto& c = Svc::Config();
    EXPECT_TRUE(c.Get("adjust.fail", false));
    EXPECT_DOUBLE_EQ(c.Get("firebase.dependencyDelay", 0.0), 5.0);
    // The object was set as one value, yet a longer dotted path reaches inside it.
    EXPECT_EQ(c.Get("adjust.attribution.network", ""), "Ads Co");
    EXPECT_EQ(c.Get("adjust.note", ""), "no json here");
}

TEST(ScenarioServices, DumpShowsTheLinesSinceThePreviousDump) {
    auto root = SvcTest::FreshDir("svc-dump");
    // An earlier run's line, and a torn one a kill left behind.
    SvcTest::WriteFile(root / "data" / Svc::FirebaseAnalytics::kFileName, "{\"name\":\"Old\"}\n{\"name\":\"Tor");
    SvcTest::Env env(root);
    App::ScriptDriver driver;
    App::AddServiceCommands(driver);
    Svc::FirebaseAnalytics fa;
    Svc::Adjust adjust;
    fa.LogEvent("Level_Start");
    // A rejected name still adds an analytics line, one that carries an "error" key.
    fa.LogEvent("Bad:Name");
    Svc::AdjustConfig config;
    config.appToken = "abcdefghijkl";
    adjust.InitSdk(config);
    Json d1 = driver.Dump();
    ASSERT_EQ(d1["analytics"].size(), 2u);
    EXPECT_EQ(d1["analytics"][0]["name"], "Level_Start");
    EXPECT_TRUE(d1["analytics"][1].contains("error"));
    // No frame has run since InitSdk, so only the start line exists yet.
    ASSERT_EQ(d1["attribution"].size(), 1u);
    EXPECT_EQ(d1["attribution"][0]["kind"], "start");
    EXPECT_TRUE(d1["wallClock"].is_string());

    env.Seconds(3);  // the session and the attribution arrive from the worker
    Json d2 = driver.Dump();
    // Nothing was logged since the first dump; the field must then be an empty array, not null or
    // absent.
    EXPECT_EQ(d2["analytics"], Json::array());
    ASSERT_EQ(d2["attribution"].size(), 2u);
    EXPECT_EQ(d2["attribution"][0]["kind"], "session");
    EXPECT_EQ(d2["attribution"][1]["kind"], "attribution");
}
