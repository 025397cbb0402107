// AdConfig: the choice of provider, the ten one-second waits with the local fallback, the parse of
// every option into its field (with bounds on bad numbers) and the typed reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/data/prefs_testutil.h"
#include "tests/kit/adconfig_fixture.h"

using namespace AdConfigTest;

// One provider carries all six option strings, and Init parses them before it returns, so the
// checks below need no frames to run. Each option has a value that differs from what the parse
// gives when it is absent, which makes a mixed-up or skipped key visible.
TEST(AdConfigParse, EveryOptionLandsInItsField) {
    Env env("adcfg-parse");
    env.Config().SetREMOTECONFIG_MODE(RemoteMode::Firebase);
    env.Config().Init(AdConfig::Remotes{Fake(
        RemoteMode::Firebase,
        {{"ad_provider", "a=1;b=0;c=x"},
         {"adm_provider", "admobm=1;own=0;admob=2"},
         {"ad_break", "admob=1"},
         {"app_opts", "force_redirect=1;redirect_url=https://x.test/?id=u=p;switch_menu=1;ad_after_rate=2;resume_ad=3"},
         {"ad_opts", "banner_on=2;full_on=1;rewardedvideo_on=1;rvfull_on=0;open_on=1;skip_version=1.0.3;"
                     "retry_times=5;retry_interval=10;banner_type=1"},
         {"full_opts_extra", "video_menu=12;delay=2;times=4;cd=30;full_mode=1"}})});
    const AdConfig& c = env.Config();
    ASSERT_TRUE(c.ready);  // a ready provider is parsed at once
    // An entry joins a list when its value is 1: from "a=1;b=0;c=x" just "a" stays, since 0 and
    // the unparsable x both count as off. The names keep the order of the string, so "admobm" must
    // stay before "admob" below.
    EXPECT_EQ(c.providers, (std::vector<std::string>{"a"}));
    EXPECT_EQ(c.mediation_providers, (std::vector<std::string>{"admobm", "admob"}));
    EXPECT_EQ(c.adBreaks, (std::vector<std::string>{"admob"}));
    EXPECT_EQ(c.force_redirect, 1);
    // A value may itself contain equals signs. The split has to stop at the first one, or the link
    // would be cut at "?id" and the redirect would lose its query.
    EXPECT_EQ(c.redirect_url, "https://x.test/?id=u=p");
    EXPECT_TRUE(c.adSwitchMenu);
    EXPECT_FALSE(c.adAfterRate);  // 2 is not on
    // Unlike the switches, which are on at exactly 1, this option stays a number, so 3 must come
    // through as it is and not be folded to on or off.
    EXPECT_EQ(c.adResume, 3);
    EXPECT_FALSE(c.showBanner);  // banner_on=2
    EXPECT_TRUE(c.showInterstitial);
    EXPECT_TRUE(c.showRewardedVideo);
    EXPECT_FALSE(c.showRewardedInti);
    EXPECT_TRUE(c.showOpen);
    EXPECT_EQ(c.skip_version, "1.0.3");
    EXPECT_EQ(c.retry_times, 5);
    EXPECT_EQ(c.retry_interval, 10);
    EXPECT_EQ(c.bannerType, AdConfig::BANNER_TYPE_STANDARD);
    EXPECT_EQ(c.video_menu, 12);
    EXPECT_EQ(c.show_delay, 2);
    // The option names differ from the fields here: "delay" fills show_delay, "times" fills
    // show_interval and "cd" fills show_cd. The values 2, 4 and 30 are all different so that a
    // swap between them fails.
    EXPECT_EQ(c.show_interval, 4);
    EXPECT_EQ(c.show_cd, 30);
    EXPECT_EQ(c.full_mode, AdConfig::FULL_MODE_CD);
    EXPECT_EQ(env.readyMessages, 1);
    EXPECT_TRUE(env.readyWhenHeard);
}

TEST(AdConfigParse, WithoutOptionsTheFieldsTakeTheirDefaults) {
    Env env("adcfg-empty");
    EXPECT_EQ(env.Config().video_menu, 10);
    // The field's initial value is 3, yet the parse below leaves 0. Parsing therefore writes the
    // field even if its option is missing, and code that reads it before ready sees another value
    // than code that reads it after.
    EXPECT_EQ(env.Config().show_interval, 3);  // visible only before parsing
    env.Config().SetREMOTECONFIG_MODE(RemoteMode::Engine);
    env.Config().Init(AdConfig::Remotes{Fake(RemoteMode::Engine)});
    const AdConfig& c = env.Config();
    ASSERT_TRUE(c.ready);
    EXPECT_EQ(c.video_menu, 10);
    EXPECT_EQ(c.show_interval, 0);  // count-based interstitials off
    EXPECT_EQ(c.retry_times, 0);
    EXPECT_EQ(c.retry_interval, 0);
    EXPECT_TRUE(c.mediation_providers.empty());
    EXPECT_FALSE(c.showBanner || c.showInterstitial || c.showRewardedVideo || c.showRewardedInti || c.showOpen);
    EXPECT_EQ(c.redirect_url, "");
    EXPECT_EQ(c.skip_version, "");
}

// Remote numbers that would disable or flood the kit are held to bounds; unparsable ones take the
// default.
TEST(AdConfigParse, BadNumbersTakeDefaultsOrBounds) {
    // The field is a pointer to an int member, so one loop can check options that land in
    // different fields. Two kinds of bad input must stay apart: 2147483648 is one past the int
    // range, cannot be parsed and gives the default 0, while 999999 parses and is pulled down to
    // kMaxRetryTimes. Likewise video_menu=abc gives its default 10, but video_menu=-5 gives the
    // lower bound 0.
    const struct {
        const char* key;
        const char* opts;
        int AdConfig::*field;
        int want;
    } cases[] = {
        {"ad_opts", "retry_times=2147483648", &AdConfig::retry_times, 0},
        {"ad_opts", "retry_times=999999", &AdConfig::retry_times, AdConfig::kMaxRetryTimes},
        {"ad_opts", "retry_times=-4", &AdConfig::retry_times, 0},
        {"ad_opts", "retry_interval=-1", &AdConfig::retry_interval, 0},
        {"ad_opts", "retry_interval=2147483647", &AdConfig::retry_interval, AdConfig::kMaxRetryInterval},
        {"ad_opts", "banner_type=7", &AdConfig::bannerType, AdConfig::BANNER_TYPE_ADAPTIVE},
        {"full_opts_extra", "times=-3", &AdConfig::show_interval, 0},
        {"full_opts_extra", "times=2147483648", &AdConfig::show_interval, 0},
        {"full_opts_extra", "video_menu=-5", &AdConfig::video_menu, 0},
        {"full_opts_extra", "video_menu=abc", &AdConfig::video_menu, 10},
        {"full_opts_extra", "cd=-1", &AdConfig::show_cd, 0},
        {"full_opts_extra", "delay=2000000000", &AdConfig::show_delay, AdConfig::kMaxCount},
    };
    for (const auto& c : cases) {
        // Every row gets its own environment, because a second Init on the same AdConfig would
        // change nothing and the row would check the values of the row before.
        Env env("adcfg-bounds");
        env.Config().SetREMOTECONFIG_MODE(RemoteMode::Engine);
        env.Config().Init(AdConfig::Remotes{Fake(RemoteMode::Engine, {{c.key, c.opts}})});
        ASSERT_TRUE(env.Config().ready);
        EXPECT_EQ(env.Config().*c.field, c.want) << c.key << " " << c.opts;
    }
}

TEST(AdConfigChoice, TheFirstCandidateOfTheWantedModeOrTheLocalDefaults) {
    {
        Env env("adcfg-choice");
        // The Engine candidate comes first in the list on purpose: a choice by position alone
        // would take it, and the different provider names show whose options were read.
        auto engine = Fake(RemoteMode::Engine, {{"adm_provider", "e1=1"}});
        auto fb1 = Fake(RemoteMode::Firebase, {{"adm_provider", "f1=1"}});
        auto fb2 = Fake(RemoteMode::Firebase, {{"adm_provider", "f2=1"}});
        env.Config().SetREMOTECONFIG_MODE(RemoteMode::Firebase);
        env.Config().Init(AdConfig::Remotes{engine, fb1, fb2});
        EXPECT_EQ(env.Config().remoteConfig, fb1);
        EXPECT_EQ(fb1->inits, 1);
        // Neither of the other candidates may be started. The two counters are added because a sum
        // of zero rules out both.
        EXPECT_EQ(engine->inits + fb2->inits, 0);
        // A second Init changes nothing.
        env.Config().Init(AdConfig::Remotes{fb2});
        EXPECT_EQ(env.Config().remoteConfig, fb1);
        EXPECT_EQ(env.readyMessages, 1);
    }
    // Firebase wanted but unavailable (not a candidate), or no list at all: the local file at once.
    for (bool withList : {true, false}) {
        // The wanted mode stays Firebase in both rounds, so the Local mode found below has to come
        // from the chosen provider and not from the setting.
        Env env("adcfg-local");
        env.Config().SetREMOTECONFIG_MODE(RemoteMode::Firebase);
        if (withList)
            env.Config().Init(AdConfig::Remotes{Fake(RemoteMode::Engine)});
        else
            env.Config().Init(std::nullopt);
        ASSERT_TRUE(env.Config().ready) << withList;
        EXPECT_EQ(env.Config().remoteConfig->GetMode(), RemoteMode::Local);
        EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{"admobm"}));
        // A parse without "times" would give 0, so 3 shows that the local file's options were
        // really read. The zero ticks below show that no wait came before the fallback.
        EXPECT_EQ(env.Config().show_interval, 3);
        EXPECT_EQ(env.Config().WaitTicks(), 0);
    }
}

TEST(AdConfigWaits, TenOneSecondWaitsThenTheLocalDefaults) {
    Env env("adcfg-wait");
    PrefsTest::LogRecorder log;
    // The last argument makes the provider start out as not ready. It does hold an "adm_provider"
    // value, so a read that slips through before it is ready would show up as "remote".
    auto never = Fake(RemoteMode::Firebase, {{"adm_provider", "remote=1"}}, false);
    env.Config().SetREMOTECONFIG_MODE(RemoteMode::Firebase);
    env.Config().Init(AdConfig::Remotes{never});
    // Nine whole waits fit into 9.9 seconds. The next 0.2 seconds cross the tenth at 10.0, and
    // with it the change to the local file.
    env.Seconds(9.9);
    EXPECT_FALSE(env.Config().ready);
    EXPECT_FALSE(env.Config().RemoteConfigReady());
    EXPECT_TRUE(env.Config().GetOpts("adm_provider").empty());
    EXPECT_EQ(env.Config().WaitTicks(), 9);
    EXPECT_EQ(env.readyMessages, 0);
    env.Seconds(0.2);
    ASSERT_TRUE(env.Config().ready);
    EXPECT_EQ(env.Config().WaitTicks(), 10);
    EXPECT_EQ(env.Config().remoteConfig->GetMode(), RemoteMode::Local);
    EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{"admobm"}));
    EXPECT_EQ(env.readyMessages, 1);
    EXPECT_TRUE(log.Has("Init...AdConfig, local config ready."));
    EXPECT_TRUE(log.Has("remoteConfig config ready. moed:Local"));
    // Once parsed, a provider that turns ready later changes nothing.
    never->SetReady(true);
    // Two seconds are longer than one wait, so a routine that was still polling would see the
    // provider turn ready, parse again and send a second message.
    env.Seconds(2);
    EXPECT_EQ(env.readyMessages, 1);
    EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{"admobm"}));
}

TEST(AdConfigWaits, WithoutALocalFileTheRoutineKeepsWaitingForTheProvider) {
    // The null second argument leaves the environment without a local file, so the fallback after
    // ten waits has nothing to load.
    Env env("adcfg-nolocal", nullptr);
    auto late = Fake(RemoteMode::Engine, {{"adm_provider", "late=1"}}, false);
    env.Config().SetREMOTECONFIG_MODE(RemoteMode::Engine);
    env.Config().Init(AdConfig::Remotes{late});
    // Thirty seconds are three times the normal limit. The routine must neither give up nor report
    // ready with empty options, or the late provider could not be picked up.
    env.Seconds(30);
    EXPECT_FALSE(env.Config().ready);
    late->SetReady(true);
    // The provider is looked at once per one-second wait, so a little more than one second is
    // enough whatever the phase of the current wait.
    env.Seconds(1.1);
    ASSERT_TRUE(env.Config().ready);
    EXPECT_EQ(env.Config().remoteConfig, late);
    EXPECT_EQ(env.Config().mediation_providers, (std::vector<std::string>{"late"}));
}

TEST(AdConfigReads, DefaultsUntilReadyAndWhenTheProviderThrows) {
    Env env("adcfg-reads");
    AdConfig& c = env.Config();
    // These reads come before Init, when no provider has been chosen. Each has to hand back the
    // caller's default, so code may ask early without checking ready first.
    EXPECT_EQ(c.DoubleValue("k", 1.5), 1.5);
    EXPECT_EQ(c.IntVal("k", 4), 4);
    EXPECT_TRUE(c.BoolValue("k", true));
    EXPECT_EQ(c.StringValue("k", "d"), "d");
    EXPECT_FALSE(c.HasKey("k"));

    auto p = Fake(RemoteMode::Engine, {{"k", "v"}});
    c.SetREMOTECONFIG_MODE(RemoteMode::Engine);
    c.Init(AdConfig::Remotes{p});
    EXPECT_EQ(c.StringValue("k", "d"), "v");
    EXPECT_TRUE(c.HasKey("k"));
    EXPECT_FALSE(c.HasKey("other"));

    // The recorder starts after the successful reads, so the warnings it holds belong to the
    // failing ones.
    PrefsTest::LogRecorder log;
    // From here the provider throws on a read. The exception must stop inside AdConfig: the caller
    // gets its default and the log gets a warning with the text of the exception.
    p->throws = true;
    EXPECT_EQ(c.DoubleValue("k", 1.5), 1.5);
    EXPECT_EQ(c.IntVal("k", 4), 4);
    EXPECT_FALSE(c.BoolValue("k", false));
    EXPECT_EQ(c.StringValue("k", "d"), "d");
    for (const char* line : {"get DoubleValue failed:boom", "get BoolValue failed:boom", "get StringValue failed:boom"})
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, line)) << line;
}

TEST(AdConfigReads, IntValTruncatesTowardZeroWithinBounds) {
    Env env("adcfg-intval");
    auto p = Fake(RemoteMode::Engine);
    env.Config().SetREMOTECONFIG_MODE(RemoteMode::Engine);
    env.Config().Init(AdConfig::Remotes{p});
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The provider answers with a double, and casting one outside the int range is undefined in
    // C++, so the bounds must be applied before the cast. Finite values that are too large end at
    // the nearest limit, such as 1e300 at kMax. Infinities and NaN have no sensible limit and give
    // the caller's default 7. Truncation makes -3.9 into -3, where rounding down would give -4.
    const struct {
        double value;
        int want;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {2147483648.0, kMax},
        {1e300, kMax},
        {-1e300, kMin},
        {std::numeric_limits<double>::infinity(), 7},
        {-std::numeric_limits<double>::infinity(), 7},
        {std::nan(""), 7},
    };
    for (const auto& c : cases) {
        p->number = c.value;
        EXPECT_EQ(env.Config().IntVal("k", 7), c.want) << c.value;
    }
}

TEST(AdConfigLocal, OnlyOptionStringsCarryValues) {
    Env env("adcfg-localreads");
    env.Config().Init(std::nullopt);
    ASSERT_TRUE(env.Config().ready);
    EXPECT_EQ(env.Config().StringValue("admob_extra_config", ""), "");
    // The caller's default 9 is not used: the local provider does answer, with 0, and a default
    // applies when there is no usable answer.
    EXPECT_EQ(env.Config().IntVal("full_opts_extra", 9), 0);  // the provider's base answer
    EXPECT_FALSE(env.Config().HasKey("ad_opts"));
    // The same local provider does hold the option string, although HasKey denies it. Its numbers
    // are reached by splitting the string with GetOpts and then picking one item.
    EXPECT_EQ(AdConfig::GetOptAsInt(env.Config().GetOpts("ad_opts"), "retry_times", 0), 5);
}

// A context whose first instance is AdConfig (no engine made the scheduler before it) ends with
// the routine still waiting: nothing it needs may be gone first (the sanitizer build checks).
TEST(AdConfigLifetime, EndsCleanlyWhileTheRoutineWaits) {
    Eng::Context ctx;
    AdConfig::SetREMOTECONFIG_MODE(RemoteMode::Engine);
    AdConfig::Instance().Init(AdConfig::Remotes{Fake(RemoteMode::Engine, {}, false)});
    // The scheduler is asked for after AdConfig exists; asking for it earlier would reverse the
    // order of creation that this test is about. A step of 1.5 seconds completes one wait and
    // leaves the routine in its second when the context goes out of scope.
    Eng::Single<Eng::TaskScheduler>().Frame(1.5f);
    EXPECT_EQ(AdConfig::Instance().WaitTicks(), 1);
}
