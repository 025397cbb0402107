// Firebase: the dependency check answers on the main loop after its delay, as configured; events
// become typed lines of analytics.jsonl with the wall time; names the service would refuse are
// written with an error.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "services/Firebase.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Svc::DependencyStatus;

// Runs once for each configured availability; 0.95 s and then 1.05 s straddle the delay of 1.0 s.
// The callback records its thread, which must be the one running the frames.
TEST(FirebaseApp, DependencyCheckAnswersOnTheMainLoopAfterItsDelay) {
    for (bool available : {true, false}) {
        Env env(FreshDir("fb-deps"), std::string(R"({"firebase": {"dependencyDelay": 1.0, "available": )") +
                                         (available ? "true" : "false") + "}}");
        Svc::FirebaseApp app;
        std::optional<DependencyStatus> got;
        std::thread::id where;
        app.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            got = s;
            where = std::this_thread::get_id();
        });
        env.Seconds(0.95);
        EXPECT_FALSE(got);
        env.Seconds(0.1);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, available ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
        EXPECT_EQ(where, std::this_thread::get_id());
    }
}

// The app ends in the inner scope while the loop runs on for another second, so a check still
// queued would set the flag. The 0.1 s must stay below the default delay, or the answer would come
// before the end.
TEST(FirebaseApp, EndingWithACheckPendingNeverAnswers) {
    Env env(FreshDir("fb-end"));
    bool answered = false;
    {
        Svc::FirebaseApp app;
        app.CheckAndFixDependenciesAsync([&](DependencyStatus) { answered = true; });
        env.Seconds(0.1);
    }
    env.Seconds(1);
    EXPECT_FALSE(answered);
}

// An empty NameError means the name is accepted. A name needs 1 to 40 characters, starts with a
// letter and goes on with ASCII letters, digits or underscores: 40 times 'a' passes, 41 times
// fails, and so do a colon, a space and the bytes of an accented letter.
TEST(FirebaseAnalytics, NameRules) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"Level_Start", true},  {"day7_login", true},       {"a", true},
        {std::string(40, 'a'), true},                        {std::string(41, 'a'), false},
        {"", false},            {"7days", false},           {"_x", false},
        {"NoMoreMove:NewGame", false}, {"has space", false}, {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Svc::FirebaseAnalytics::NameError(c.name).empty(), c.ok) << c.name;
}

TEST(FirebaseAnalytics, EventsAreTypedLinesAndRejectedOnesCarryAnError) {
    Env env(FreshDir("fb-events"));
    // No frames run in this test, so the clock stands at exactly the start plus 60 s and the time
    // below can be compared without a tolerance.
    Svc::Clock().Advance(60);
    Svc::FirebaseAnalytics fa;
    fa.LogEvent("Level_Start");
    fa.LogEvent("day7_login", {{"day7_login", 11.0}});
    // The value's C++ type selects the entry in "types", hence the explicit std::string and
    // std::int64_t. The quotes in the text check the escaping.
    fa.LogEvent("ADBanner", {{"Click", std::string("admob \"x\"")}, {"n", std::int64_t{3}}});
    fa.LogEvent("SdkError:ShowInti_Nofill");
    fa.LogEvent("Bad_Param", {{"9lives", std::int64_t{1}}});
    auto lines = env.Lines(Svc::FirebaseAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["name"], "Level_Start");
    EXPECT_EQ(lines[0]["backend"], "firebase");
    EXPECT_EQ(lines[0]["ms"], (Svc::WallClock::kDefaultStart + 60) * 1000);
    // An event without parameters still carries an empty object, so readers need not test for the
    // key.
    EXPECT_EQ(lines[0]["params"], nlohmann::json::object());
    EXPECT_FALSE(lines[0].contains("error"));
    EXPECT_EQ(lines[1]["params"]["day7_login"], 11.0);
    EXPECT_EQ(lines[1]["types"]["day7_login"], "double");
    EXPECT_EQ(lines[2]["params"]["Click"], "admob \"x\"");
    EXPECT_EQ(lines[2]["types"], (nlohmann::json{{"Click", "string"}, {"n", "int64"}}));
    EXPECT_TRUE(lines[3].contains("error"));
    // The event name is valid here; the error comes from the parameter, which starts with a digit,
    // and names it.
    EXPECT_NE(lines[4]["error"].get<std::string>().find("9lives"), std::string::npos);
}

TEST(FirebaseAnalytics, SwitchedOffWritesNothing) {
    Env env(FreshDir("fb-off"), R"({"firebase": {"analytics": false}})");
    Svc::FirebaseAnalytics fa;
    fa.LogEvent("Level_Start");
    // The same object obeys the new value, so the switch is read per event. The event logged while
    // it was off is dropped, not held back: only the later one is in the file.
    Svc::Config().Set("firebase.analytics", true);  // `service firebase.analytics true`
    fa.LogEvent("Level_Replay");
    auto lines = env.Lines(Svc::FirebaseAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Level_Replay");
}
