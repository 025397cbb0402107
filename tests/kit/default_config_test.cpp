// The local defaults file: its line format as the local provider and the Firebase defaults read
// it, fuzzed files, and the file the game ships.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "tests/data/prefs_testutil.h"
#include "tests/kit/adconfig_fixture.h"

using namespace AdConfigTest;
using Kz::DefaultConfig;
using Kz::FirebaseRemoteConfig;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {
Pairs Items(const Kz::StringDict& d) { return Pairs(d.begin(), d.end()); }

const char* kTricky =
    "a,header,is never read\n"
    "k1,note,v1\n"
    "\n"
    "short,line\n"
    "k2,note,\n"
    "k1,note,again\n"
    "k3,n,v3,extra\r\n"
    ",note,nokey\n";
}  // namespace

TEST(DefaultConfigFile, LocalProviderAndFirebaseDefaultsReadTheSameLines) {
    Env env("defcfg-lines", nullptr);
    PrefsTest::LogRecorder log;
    DefaultConfig local;
    ASSERT_TRUE(local.InitFromText(kTricky));
    EXPECT_TRUE(local.Ready());
    // A later line overwrites; an empty value is a value; a short line is skipped; the value is
    // the rest of the line, commas and all.
    EXPECT_EQ(Items(local.defaultParams), (Pairs{{"k1", "again"}, {"k2", ""}, {"k3", "v3,extra"}, {"", "nokey"}}));
    EXPECT_EQ(local.GetValue("k3"), "v3,extra");
    EXPECT_EQ(local.GetValue("absent"), "");
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "default line : 2 is empty!"));

    // The Firebase defaults: the first line of a key wins, empty keys and values stay out, in order.
    EXPECT_EQ(Items(FirebaseRemoteConfig::LoadDefaults(kTricky)), (Pairs{{"k1", "v1"}, {"k3", "v3,extra"}}));
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "LoadDefaults default line : 2 is empty!"));
}

// Option values may hold commas (notification hours "9,20", lists of ids): both readers keep the
// whole rest of the line, and the parsed options see it.
TEST(DefaultConfigFile, ValuesKeepTheirCommas) {
    const char* text =
        "key,note,value\n"
        "notification,hours of the day,exe=1;timespan=9,20\n"
        "ids,three,a,b,,c\n"
        "trail,ends in a comma,x,\n"
        "bare,note,\n";
    Env env("defcfg-commas", text);
    const Pairs want{{"notification", "exe=1;timespan=9,20"}, {"ids", "a,b,,c"}, {"trail", "x,"}, {"bare", ""}};
    DefaultConfig local;
    ASSERT_TRUE(local.InitFromText(text));
    EXPECT_EQ(Items(local.defaultParams), want);
    EXPECT_EQ(Items(FirebaseRemoteConfig::LoadDefaults(text)), (Pairs(want.begin(), want.end() - 1)));

    env.Config().Init(std::nullopt);
    ASSERT_TRUE(env.Config().ready);
    EXPECT_EQ(AdConfig::GetOptAsString(env.Config().GetOpts("notification"), "timespan", ""), "9,20");
}

TEST(DefaultConfigFile, MissingOrEmptyFileIsNotReady) {
    Env env("defcfg-missing", nullptr);
    DefaultConfig missing;
    missing.Init();
    EXPECT_FALSE(missing.Ready());
    EXPECT_EQ(missing.GetValue("ad_opts"), "");
    DefaultConfig empty;
    EXPECT_FALSE(empty.InitFromText(""));
    EXPECT_FALSE(empty.Ready());
    // "Text/default" serves when "Text/default_and" is missing.
    SvcTest::WriteFile(env.assets / "Text" / "default.txt", "h\nad_opts,n,full_on=1\n");
    DefaultConfig fallback;
    fallback.Init();
    EXPECT_TRUE(fallback.Ready());
    EXPECT_EQ(fallback.GetValue("ad_opts"), "full_on=1");
}

// Random files through both readers and a whole parse: logged, never a crash, and AdConfig ends
// ready with whatever lines made sense.
TEST(DefaultConfigFile, FuzzedFiles) {
    std::mt19937 rng(61);
    std::string alphabet = "ad_opts,full_on=1;\n\r\n=,;x";
    alphabet += '\0';
    alphabet += '\xff';
    Kz::KzLog::SetLevels(Kz::KzLog::Enable_Error);
    for (int n = 0; n < 200; ++n) {
        std::string text(rng() % 200, ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        Env env("defcfg-fuzz", nullptr);
        SvcTest::WriteFile(env.assets / "Text" / "default_and.txt", text);
        (void)FirebaseRemoteConfig::LoadDefaults(text);
        env.Config().Init(std::nullopt);
        EXPECT_EQ(env.Config().ready, !text.empty());
    }
    Kz::KzLog::SetLevels(Kz::KzLog::kAllLevels);
}

// What the game ships: player-friendly values, and enough for the local fallback to serve ads.
TEST(DefaultConfigFile, TheShippedDefaults) {
    Env env("defcfg-shipped", nullptr);
    env.assets = SOL_SOURCE_DIR "/assets";
    Eng::Single<Eng::Resources>().SetRoot(env.assets.string());
    env.Config().Init(std::nullopt);
    const AdConfig& c = env.Config();
    ASSERT_TRUE(c.ready);
    EXPECT_EQ(c.full_mode, AdConfig::FULL_MODE_TIMES);
    EXPECT_EQ(c.show_interval, 3);
    EXPECT_EQ(c.adResume, 0);
    EXPECT_FALSE(c.showBanner);
    EXPECT_TRUE(c.showInterstitial);
    EXPECT_TRUE(c.showRewardedVideo);
    EXPECT_GT(c.retry_times, 0);
    EXPECT_GT(c.retry_interval, 0);
    EXPECT_EQ(c.force_redirect, 0);
    EXPECT_EQ(c.skip_version, "");
    ASSERT_EQ(c.mediation_providers, (std::vector<std::string>{"admobm"}));
    // Every format has a well-formed unit id and a priority for the adapter.
    const auto ids = env.Config().GetOpts("admobm_ids");
    const std::regex unit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    const struct {
        const char* id;
        const char* priorities;
    } formats[] = {{"admobm_b", "banner_opts"}, {"admobm_f", "full_opts"}, {"admobm_v", "video_opts"},
                   {"admobm_rf", "rfull_opts"}, {"admobm_open", "open_opts"}};
    for (const auto& f : formats) {
        EXPECT_TRUE(std::regex_match(AdConfig::GetOptAsString(ids, f.id, ""), unit)) << f.id;
        EXPECT_GT(AdConfig::GetOptAsInt(env.Config().GetOpts(f.priorities), f.id, 0), 0) << f.priorities;
    }
    EXPECT_TRUE(std::regex_match(AdConfig::GetOptAsString(ids, "app_key", ""),
                                 std::regex("ca-app-pub-[0-9]{16}~[0-9]{10}")));
}
