// The remote configuration stand-ins: remote_config.json with its data-folder override, the fetch
// outcomes of services.json, activation, value conversions, the engine settings' update notice,
// and no answer after the service is gone.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "services/RemoteConfig.h"
#include "services/WallClock.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Svc::FetchFailureReason;
using Svc::LastFetchStatus;
using Svc::TaskOutcome;

namespace {

// The base constructor runs first, so the assets folder is known when the file is written. The
// four entries cover text, a number, a boolean and an object, and the data folder starts without a
// copy.
struct RcEnv : Env {
    RcEnv(const std::string& name, const std::string& servicesJson) : Env(FreshDir(name), servicesJson) {
        WriteFile(assets / "remote_config.json", R"({"a": "from assets", "n": 3, "b": true, "j": {"x": [1]}})");
    }
};

}  // namespace

TEST(RemoteConfigFile, TheDataFolderCopyReplacesTheAssetsAndABrokenFileServesNothing) {
    RcEnv env("rc-file", "{}");
    auto values = Svc::ReadRemoteValues(env.assets.string(), env.data.string());
    // Every value comes out as text: strings lose their quotes, and the rest is written as compact
    // JSON, so 3 becomes "3" and the object loses its spaces.
    EXPECT_EQ(values, (std::map<std::string, std::string>{
                          {"a", "from assets"}, {"n", "3"}, {"b", "true"}, {"j", R"({"x":[1]})"}}));
    // The data folder's copy replaces the whole set and is not merged into it: n, b and j
    // disappear although the assets still have them.
    WriteFile(env.data / "remote_config.json", R"({"a": "from data"})");
    EXPECT_EQ(Svc::ReadRemoteValues(env.assets.string(), env.data.string()),
              (std::map<std::string, std::string>{{"a", "from data"}}));
    // The assets file is still well formed during these rounds, so the empty result shows that a
    // broken copy does not fall back to it. The cases are cut-off JSON, a list at the top level,
    // an empty file and bytes that are not UTF-8.
    for (const char* broken : {"{", "[1, 2]", "", "\xff\xfe"}) {
        WriteFile(env.data / "remote_config.json", broken);
        EXPECT_TRUE(Svc::ReadRemoteValues(env.assets.string(), env.data.string()).empty()) << broken;
    }
}

TEST(FirebaseRemoteConfigService, FetchOutcomesOnTheMainLoopAfterTheDelay) {
    // An empty outcome means the callback must not run. The task outcome and the fetch status are
    // separate: "pending" completes the task while the status stays Pending, and "never" leaves
    // the info as Success with no failure reason.
    const struct {
        const char* mode;
        std::optional<TaskOutcome> outcome;
        LastFetchStatus status;
        FetchFailureReason reason;
    } cases[] = {
        {"success", TaskOutcome::Completed, LastFetchStatus::Success, FetchFailureReason::Invalid},
        {"failure", TaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
        {"throttled", TaskOutcome::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
        {"pending", TaskOutcome::Completed, LastFetchStatus::Pending, FetchFailureReason::Invalid},
        {"never", std::nullopt, LastFetchStatus::Success, FetchFailureReason::Invalid},
    };
    for (const auto& c : cases) {
        RcEnv env("rc-fetch", std::string(R"({"remoteConfig": {"fetchDelay": 2.0, "throttleSeconds": 60, "fetch": ")") +
                                  c.mode + "\"}}");
        Svc::FirebaseRemoteConfigService svc;
        std::optional<TaskOutcome> got;
        std::thread::id where;
        svc.FetchAsync(3600, [&](TaskOutcome o) {
            got = o;
            where = std::this_thread::get_id();
        });
        // 1.9 s is just short of the 2.0 s fetchDelay and 2.1 s is just past it.
        env.Seconds(1.9);
        EXPECT_FALSE(got) << c.mode;
        env.Seconds(0.2);
        EXPECT_EQ(got, c.outcome) << c.mode;
        if (got) { EXPECT_EQ(where, std::this_thread::get_id()); }
        const auto info = svc.Info();
        EXPECT_EQ(info.lastFetchStatus, c.status) << c.mode;
        EXPECT_EQ(info.lastFetchFailureReason, c.reason) << c.mode;
        if (c.reason == FetchFailureReason::Throttled) {
            // The throttle period starts with the answer and not with the request. Answered at
            // about 2.0 s and read at 2.1 s, it has about 59900 ms of its 60 s left; counted from
            // the request, only about 57900 would remain and the lower bound would fail.
            const std::int64_t left = info.throttledEndTimeMs - Svc::Clock().NowMs();
            EXPECT_GT(left, 59000);
            EXPECT_LE(left, 60000);
        }
        // The requested expiration is kept in each mode, even when the fetch never answers.
        EXPECT_EQ(svc.LastCacheExpiration(), 3600);
    }
}

// Defaults serve until a fetched set is activated; activating twice changes nothing the second time.
TEST(FirebaseRemoteConfigService, FetchedValuesServeOnlyAfterActivation) {
    RcEnv env("rc-activate", R"({"remoteConfig": {"fetchDelay": 0.5, "callDelay": 0.1}})");
    Svc::FirebaseRemoteConfigService svc;
    bool defaultsSet = false;
    // "a" is also in the remote file and "only_default" is not, so the first shows when a remote
    // value takes over and the second that a default outlives the activation.
    svc.SetDefaultsAsync({{"a", "default"}, {"only_default", "d"}}, [&] { defaultsSet = true; });
    env.Seconds(0.2);
    EXPECT_TRUE(defaultsSet);
    EXPECT_EQ(svc.GetValue("a").StringValue(), "default");
    EXPECT_EQ(svc.GetValue("a").source, Svc::RemoteConfigValue::Source::Default);
    EXPECT_EQ(svc.GetValue("absent").source, Svc::RemoteConfigValue::Source::Static);

    svc.FetchAsync(3600, nullptr);
    env.Seconds(0.6);
    EXPECT_EQ(svc.GetValue("a").StringValue(), "default");  // fetched, not active
    std::vector<bool> activated;
    svc.ActivateAsync([&](bool changed) { activated.push_back(changed); });
    // Lets the first activation finish before the second is asked for. The second then finds the
    // fetched set already active and reports false.
    env.Seconds(0.2);
    svc.ActivateAsync([&](bool changed) { activated.push_back(changed); });
    env.Seconds(0.2);
    EXPECT_EQ(activated, (std::vector<bool>{true, false}));
    EXPECT_EQ(svc.GetValue("a").StringValue(), "from assets");
    EXPECT_EQ(svc.GetValue("a").source, Svc::RemoteConfigValue::Source::Remote);
    EXPECT_EQ(svc.GetValue("only_default").StringValue(), "d");
    // The keys are the sorted union of remote values and defaults, with "a" listed once although
    // both have it.
    EXPECT_EQ(svc.Keys(), (std::vector<std::string>{"a", "b", "j", "n", "only_default"}));
}

TEST(FirebaseRemoteConfigService, ValueConversions) {
    using V = Svc::RemoteConfigValue;
    EXPECT_EQ(V{"2.5"}.DoubleValue(), 2.5);
    // Spaces around a number are ignored, and on the next line empty text counts as 0 rather than
    // as an error.
    EXPECT_EQ(V{" -3 "}.DoubleValue(), -3);
    EXPECT_EQ(V{""}.DoubleValue(), 0);
    for (const char* t : {"1", "true", "TRUE", "yes", "on"}) EXPECT_TRUE(V{t}.BooleanValue()) << t;
    for (const char* t : {"0", "false", "no", "off", ""}) EXPECT_FALSE(V{t}.BooleanValue()) << t;
    // The whole text has to be a number: "2.5x" throws instead of giving 2.5. In the same way "2"
    // is no boolean, although it is not zero.
    for (const char* t : {"abc", "2.5x"}) EXPECT_THROW(V{t}.DoubleValue(), std::invalid_argument) << t;
    for (const char* t : {"maybe", "2"}) EXPECT_THROW(V{t}.BooleanValue(), std::invalid_argument) << t;
}

TEST(FirebaseRemoteConfigService, AServiceGoneWithAFetchUnderWayNeverAnswers) {
    RcEnv env("rc-gone", R"({"remoteConfig": {"fetchDelay": 1.0}})");
    bool answered = false;
    {
        Svc::FirebaseRemoteConfigService svc;
        // The service is destroyed at 0.5 s, halfway through the 1 s fetch, and the 2 s that
        // follow would be ample for a late answer. The flag lives outside the scope so that it can
        // still be checked.
        svc.FetchAsync(3600, [&](TaskOutcome) { answered = true; });
        env.Seconds(0.5);
    }
    env.Seconds(2);
    EXPECT_FALSE(answered);
}

TEST(EngineRemoteSettings, UpdateNoticeOnTheMainLoopWithTheFilesValues) {
    for (const char* fetch : {"success", "failure", "never"}) {
        RcEnv env("rc-engine", std::string(R"({"remoteSettings": {"delay": 1.0, "fetch": ")") + fetch + "\"}}");
        Svc::EngineRemoteSettings settings;
        int updates = 0;
        std::thread::id where;
        settings.AddUpdatedListener([&] {
            ++updates;
            where = std::this_thread::get_id();
        });
        // The returned id is what removes a listener. This one is taken out before the delay runs,
        // so any call to it is reported as a failure.
        const int removed = settings.AddUpdatedListener([&] { ADD_FAILURE() << "a removed listener ran"; });
        settings.RemoveUpdatedListener(removed);
        env.Seconds(0.9);
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(settings.GetCount(), 0);
        env.Seconds(0.2);
        const std::string f = fetch;
        // A failed fetch still gives one notice, but with no values behind it, so a listener
        // cannot take the notice itself as a sign that settings arrived.
        EXPECT_EQ(updates, f == "never" ? 0 : 1) << fetch;
        if (updates) { EXPECT_EQ(where, std::this_thread::get_id()); }
        // Four are the keys a, n, b and j of the assets file.
        EXPECT_EQ(settings.GetCount(), f == "success" ? 4 : 0) << fetch;
        if (f == "success") {
            EXPECT_EQ(settings.GetString("a"), "from assets");
            EXPECT_EQ(settings.GetFloat("n"), 3.0f);
            EXPECT_TRUE(settings.GetBool("b"));
            EXPECT_EQ(settings.GetFloat("a", 7.0f), 7.0f);  // not a number: the default
            EXPECT_TRUE(settings.HasKey("j"));
        }
        EXPECT_EQ(settings.GetString("absent", "def"), "def");
    }
}
