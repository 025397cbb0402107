// Settings: defaults on a fresh install, the store as the only copy, and which writes survive a
// kill.
#include <gtest/gtest.h>

#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Quen::PrefsKey;
using Quen::SettingManager;

namespace {

// One run of the app: a context whose store loads the data folder. Destroying it without a
// flush is what a kill does to the store's memory.
struct AppRun {
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
    SettingManager& settings = SettingManager::Instance();
};

class SettingsTest : public ::testing::Test {
protected:
    PrefsTest::ScratchDir dir;
};

}  // namespace

TEST_F(SettingsTest, FreshInstallDefaults) {
    AppRun run(dir.str());
    auto& s = run.settings;
    EXPECT_EQ(s.GetDifficulty(), 1);
    EXPECT_EQ(s.GetAutoHint(), 0);
    EXPECT_FALSE(s.IsAutoHint());
    EXPECT_TRUE(s.IsPlaySound());
    EXPECT_FALSE(s.IsLeftHand());
    EXPECT_FALSE(s.IsMusicOn());
    EXPECT_TRUE(s.IsNtfOn());
    EXPECT_EQ(s.GetLanguage(), "");
    EXPECT_EQ(s.GetScreenOrientation(), 0);
    EXPECT_TRUE(s.GetLanguageList().empty());
}

TEST_F(SettingsTest, GettersReadTheStoreEveryTime) {
    AppRun run(dir.str());
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Difficulty, 3);
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_AutoHint, 2);  // only 1 switches hints on
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Sound, 0);
    Kz::KzPlayerPrefs::SetString(PrefsKey::Setting_Language, "Japanese");
    EXPECT_EQ(run.settings.GetDifficulty(), 3);
    EXPECT_EQ(run.settings.GetAutoHint(), 2);
    EXPECT_FALSE(run.settings.IsAutoHint());
    EXPECT_FALSE(run.settings.IsPlaySound());
    EXPECT_EQ(run.settings.GetLanguage(), "Japanese");
}

TEST_F(SettingsTest, MusicAndNotificationChangesAreLostOnAKillTheRestSurvive) {
    {
        AppRun run(dir.str());
        auto& s = run.settings;
        s.SetDifficulty(3);
        s.SetAutoHint(1);
        s.SetSound(false);
        s.SetLeftHand(true);
        s.SetLanguage("French");
        s.SetScreenOrientation(1);
        s.SetBackdropId("bg2");
        s.SetMusicOn(true);
        s.SetNtfOn(false);
        EXPECT_TRUE(s.IsMusicOn());
        EXPECT_FALSE(s.IsNtfOn());
    }  // killed: no flush
    {
        AppRun run(dir.str());
        auto& s = run.settings;
        EXPECT_EQ(s.GetDifficulty(), 3);
        EXPECT_TRUE(s.IsAutoHint());
        EXPECT_FALSE(s.IsPlaySound());
        EXPECT_TRUE(s.IsLeftHand());
        EXPECT_EQ(s.GetLanguage(), "French");
        EXPECT_EQ(s.GetScreenOrientation(), 1);
        EXPECT_EQ(Kz::KzPlayerPrefs::GetString(PrefsKey::Setting_Backdrop, ""), "bg2");
        EXPECT_FALSE(s.IsMusicOn());
        EXPECT_TRUE(s.IsNtfOn());

        // A later flushed write carries them along.
        s.SetMusicOn(true);
        s.SetNtfOn(false);
        s.SetSound(true);
    }
    AppRun run(dir.str());
    EXPECT_TRUE(run.settings.IsMusicOn());
    EXPECT_FALSE(run.settings.IsNtfOn());
}
