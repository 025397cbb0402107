// The kit settings asset: the data folder's override member by member, the mode by number or
// name, wrong types and a missing asset, and the log levels the switches give.
#include <gtest/gtest.h>

#include "kit/ads/KzSdkSettings.h"
#include "tests/services/ServicesFixture.h"

using Kz::KzSdkSettings;
using Kz::RemoteMode;

// Each Load call reads the files again, so the test can rewrite them between calls and see the new
// result.
TEST(KzSdkSettings, TheDataFolderOverridesTheAssetMemberByMember) {
    SvcTest::Env env(SvcTest::FreshDir("sdkset"));
    EXPECT_FALSE(KzSdkSettings::Load());  // no asset
    SvcTest::WriteFile(env.assets / "Kit" / "KzSdkSettings.json",
                       R"({"remoteConfigMode": 2, "adTestDevice": "dev1", "isDebugLogEnable": false})");
    auto s = KzSdkSettings::Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->remoteConfigMode, RemoteMode::Engine);
    EXPECT_EQ(s->adTestDevice, "dev1");

    // The mode is given by name here and by number in the asset. Only this member is overridden;
    // the others must still come from the asset.
    SvcTest::WriteFile(env.data / KzSdkSettings::kOverrideFile, R"({"remoteConfigMode": "Local"})");
    s = KzSdkSettings::Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->remoteConfigMode, RemoteMode::Local);
    EXPECT_EQ(s->adTestDevice, "dev1");  // kept from the asset
    EXPECT_FALSE(s->isDebugLogEnable);

    SvcTest::WriteFile(env.data / KzSdkSettings::kOverrideFile, "{ broken");
    s = KzSdkSettings::Load();
    ASSERT_TRUE(s);
    // A broken override is dropped as a whole. The mode returns to the asset's 2, and the Local of
    // the earlier override does not linger.
    EXPECT_EQ(s->remoteConfigMode, RemoteMode::Engine);  // the asset as it is
}

TEST(KzSdkSettings, BadMembersKeepTheirDefaults) {
    const KzSdkSettings defaults;
    // A number out of range, an unknown name, a fraction, wrong member types and a root that is
    // not an object. None of them may throw or change a default.
    for (const char* text : {R"({"remoteConfigMode": 9})", R"({"remoteConfigMode": "Cloud"})",
                             R"({"remoteConfigMode": 1.5})", R"({"isInfoLogEnable": 1, "adTestDevice": 4})", "[]"}) {
        const KzSdkSettings s = KzSdkSettings::FromJson(nlohmann::json::parse(text));
        EXPECT_EQ(s.remoteConfigMode, defaults.remoteConfigMode) << text;
        EXPECT_EQ(s.isInfoLogEnable, defaults.isInfoLogEnable) << text;
        EXPECT_EQ(s.adTestDevice, defaults.adTestDevice) << text;
    }
}

TEST(KzSdkSettings, LogLevelsAreTheUnionOfTheSwitches) {
    KzSdkSettings s;
    // Clears all four first, so that no default adds a bit to the sums below.
    s.isInfoLogEnable = s.isDebugLogEnable = s.isWarringLogEnable = s.isExceptionLogEnable = false;
    EXPECT_EQ(s.LogLevels(), 0);
    s.isDebugLogEnable = s.isExceptionLogEnable = true;
    // The exception switch maps to the Error level.
    EXPECT_EQ(s.LogLevels(), Kz::KzLog::Enable_Debug | Kz::KzLog::Enable_Error);
}

TEST(KzSdkSettings, TheShippedAssetWantsFirebase) {
    Eng::Context ctx;
    // Reads the real asset from the source tree instead of a test folder, so changing the mode in
    // that file fails this test.
    Eng::Single<Eng::Resources>().SetRoot(SOL_SOURCE_DIR "/assets");
    auto s = KzSdkSettings::Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->remoteConfigMode, RemoteMode::Firebase);
}
