// AdConfig over the remote services: Firebase defaults, fetch, activation and copy; the engine's
// remote settings; and every fetch outcome that ends in the local fallback.
#include <gtest/gtest.h>

#include "services/RemoteConfig.h"
#include "tests/data/prefs_testutil.h"
#include "tests/kit/adconfig_fixture.h"

using namespace AdConfigTest;

namespace {

const char* kRemote = R"({"adm_provider": "remote=1", "ad_opts": "banner_on=1", "show_cmp": true,
                          "nomoremove_max": 2, "ratio": "2.5", "flag": "maybe"})";

struct RemoteEnv : Env {
    RemoteEnv(const std::string& name, const std::string& servicesJson) : Env(name, kLocalDefaults, servicesJson) {
        SvcTest::WriteFile(assets / "remote_config.json", kRemote);
    }
    void Start(RemoteMode mode, bool firebaseReady = true) {
        Config().SetREMOTECONFIG_MODE(mode);
        AdConfig::Remotes remotes{std::make_shared<Kz::DefaultConfig>(), std::make_shared<Kz::EngineRemoteConfig>()};
        if (firebaseReady) remotes.push_back(std::make_shared<Kz::FirebaseRemoteConfig>());
        Config().Init(remotes);
    }
};

}  // namespace

TEST(AdConfigFirebase, ServesTheActivatedRemoteValuesAfterTheFetch) {
    RemoteEnv env("adcfg-fb", R"({"remoteConfig": {"fetchDelay": 1.0, "callDelay": 0.05}})");
    PrefsTest::LogRecorder log;
    env.Start(RemoteMode::Firebase);
    env.Seconds(0.5);
    EXPECT_FALSE(env.Config().ready);
    env.Seconds(1.7);  // set-defaults, fetch, activate, then the next one-second poll
    ASSERT_TRUE(env.Config().ready);
    const AdConfig& c = env.Config();
    EXPECT_EQ(c.remoteConfig->GetMode(), RemoteMode::Firebase);
    // The remote values, not the defaults the fetch replaced; keys only the defaults hold stay.
    EXPECT_EQ(c.mediation_providers, (std::vector<std::string>{"remote"}));
    EXPECT_TRUE(c.showBanner);
    EXPECT_EQ(c.show_interval, 3);  // from the local defaults' full_opts_extra
    EXPECT_EQ(env.Config().StringValue("nomoremove_max", ""), "2");
    EXPECT_TRUE(env.Config().BoolValue("show_cmp", false));
    EXPECT_EQ(env.Config().DoubleValue("ratio", 0), 2.5);
    EXPECT_TRUE(env.Config().HasKey("show_cmp"));
    EXPECT_FALSE(env.Config().HasKey("nothing"));
    // A conversion the service refuses gives the default, logged.
    EXPECT_TRUE(env.Config().BoolValue("flag", true));
    EXPECT_TRUE(log.Has("get BoolValue failed:"));

    auto& svc = Eng::Single<Svc::FirebaseRemoteConfigService>();
    EXPECT_EQ(svc.LastCacheExpiration(), 3600);
    EXPECT_EQ(svc.FetchCount(), 1);
    // The defaults handed over in file order, without the empty values.
    std::vector<std::string> keys;
    for (const auto& [k, v] : svc.Defaults()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"adm_provider", "ad_opts", "full_opts_extra", "admob_extra_config"}));
    for (const char* line : {"Fetching emoteConfig data... fetchDataCache = 3600", " Fetch completed successfully!",
                             "ActivateFetched = true", "FirebaseRemoteConfig Fetch Complete", "moed:Firebase"})
        EXPECT_TRUE(log.Has(line)) << line;
}

// Every fetch that does not succeed leaves Firebase not ready: the local file after ten waits.
TEST(AdConfigFirebase, FetchesThatDoNotSucceedEndInTheLocalDefaults) {
    const struct {
        const char* fetch;
        const char* logged;
    } cases[] = {
        {"failure", " Fetch failed for unknown reason"},
        {"throttled", " Fetch throttled until "},
        {"pending", " Latest Fetch call still pending."},
        {"never", "Fetching emoteConfig data..."},
    };
    for (const auto& c : cases) {
        RemoteEnv env("adcfg-fbfail", std::string(R"({"remoteConfig": {"fetch": ")") + c.fetch + "\"}}");
        PrefsTest::LogRecorder log;
        env.Start(RemoteMode::Firebase);
        env.Seconds(9.9);
        EXPECT_FALSE(env.Config().ready) << c.fetch;
        env.Seconds(0.3);
        ASSERT_TRUE(env.Config().ready) << c.fetch;
        EXPECT_EQ(env.Config().remoteConfig->GetMode(), RemoteMode::Local) << c.fetch;
        EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{"admobm"})) << c.fetch;
        EXPECT_TRUE(log.Has(c.logged)) << c.fetch;
    }
}

TEST(AdConfigFirebase, DependenciesUnavailableMeansTheLocalFileAtOnce) {
    RemoteEnv env("adcfg-fbdeps", "{}");
    env.Start(RemoteMode::Firebase, false);
    ASSERT_TRUE(env.Config().ready);
    EXPECT_EQ(env.Config().remoteConfig->GetMode(), RemoteMode::Local);
    EXPECT_EQ(Eng::Single<Svc::FirebaseRemoteConfigService>().FetchCount(), 0);
}

TEST(AdConfigEngine, ReadyWhenTheSettingsHoldKeys) {
    for (const char* fetch : {"success", "failure", "never"}) {
        RemoteEnv env("adcfg-engine",
                      std::string(R"({"remoteSettings": {"delay": 1.5, "fetch": ")") + fetch + "\"}}");
        env.Start(RemoteMode::Engine);
        env.Seconds(2.9);
        const bool served = std::string(fetch) == "success";
        EXPECT_EQ(env.Config().ready, served) << fetch;
        env.Seconds(8);
        ASSERT_TRUE(env.Config().ready) << fetch;
        EXPECT_EQ(env.Config().remoteConfig->GetMode(), served ? RemoteMode::Engine : RemoteMode::Local) << fetch;
        EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{served ? "remote" : "admobm"}));
        if (served) {
            EXPECT_EQ(env.Config().IntVal("nomoremove_max", 0), 2);
            EXPECT_TRUE(env.Config().BoolValue("show_cmp", false));
        }
    }
}

// A provider that ends while its fetch is under way is not called back (the sanitizer build
// checks that nothing touches it).
TEST(AdConfigFirebase, AProviderGoneMidFetchIsNotCalledBack) {
    RemoteEnv env("adcfg-fbgone", R"({"remoteConfig": {"fetchDelay": 1.0}})");
    {
        auto p = std::make_shared<Kz::FirebaseRemoteConfig>();
        p->Init();
        env.Seconds(0.5);  // defaults set, fetch under way
    }
    env.Seconds(2);
    EXPECT_EQ(Eng::Single<Svc::FirebaseRemoteConfigService>().FetchCount(), 1);
}
