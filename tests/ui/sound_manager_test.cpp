// The sound manager's desktop path against a platform whose channels the test controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/SettingManager.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "tests/support/RecordingPlatform.h"
#include "engine/Resources.h"
#include "table/SoundRes.h"
#include "ui/SoundManager.h"

namespace Quen {
namespace {

// Plays effects through the shared SoundManager and checks what reaches a recording platform:
// files loaded, channels started and channels still playing. The constructor routes Audio to that
// platform and points Resources at a scratch folder with one stub file per effect. A test ends a
// sound by removing its channel from the platform's playing set.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        auto p = std::make_unique<TestSupport::RecordingPlatform>();
        // Taken before the move: the engine then owns the platform, and this pointer is valid only
        // as long as the engine in ctx_ lives.
        platform_ = p.get();
        ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(p)));
        Eng::Single<Eng::Audio>().SetPlatform(platform_);
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("sol-sound-" + std::string(info->name()));
        std::filesystem::create_directories(root_ / "Sound");
        // Four bytes are enough, as the tests need a file under each name and no real sound.
        for (const auto& name : SoundRes::All()) std::ofstream(root_ / "Sound" / (name + ".wav")) << "RIFF";
        Eng::Single<Eng::Resources>().SetRoot(root_.string());
    }
    ~SoundManagerTest() override {
        // The overload with an error code doesn't throw on a failed removal; an exception leaving
        // a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    Eng::Context ctx_;
    TestSupport::RecordingPlatform* platform_ = nullptr;
    std::filesystem::path root_;
};

TEST_F(SoundManagerTest, KnowsTheFourteenEffectsInOrder) {
    const std::vector<std::string> expected = {
        "achievement",         "card_error-wav",       "cardbacksite-wav", "draw_card1-wav", "draw_card3-wav",
        "main_menu_slide_in-wav", "main_menu_slide_out-wav", "new_deal-wav", "new_record",  "place_card-wav",
        "undo",                "victory-wav",          "card-fireworks",   "card_cascade-wav",
    };
    // Compares whole lists, so a missing, extra or swapped name fails.
    EXPECT_EQ(SoundManager::Instance().audioFileList, expected);
}

TEST_F(SoundManagerTest, PlaysTheEffectsFileOnce) {
    SoundManager::Instance().PlaySound(SoundRes::place_card);
    ASSERT_EQ(platform_->loads.size(), 1u);
    // The effect name already ends in "-wav" and the extension is added to it, hence
    // "place_card-wav.wav". Comparing as paths ignores doubled separators.
    EXPECT_EQ(std::filesystem::path(platform_->loads[0]), root_ / "Sound" / "place_card-wav.wav");
    EXPECT_EQ(platform_->channels, (std::vector<int>{0}));
}

TEST_F(SoundManagerTest, WithSoundOffNothingLoadsOrPlaysAndTheSettingIsReadEveryTime) {
    auto& sound = SoundManager::Instance();
    SettingManager::Instance().SetSound(false);
    sound.PlaySound(SoundRes::victory);
    sound.PlaySound(SoundRes::undo);
    EXPECT_TRUE(platform_->loads.empty());
    EXPECT_TRUE(platform_->channels.empty());
    // No source was even created, so the setting takes effect before the pool grows.
    EXPECT_TRUE(sound.sourceList.empty());

    SettingManager::Instance().SetSound(true);
    // The same manager plays again without any reset, which shows that it doesn't cache the
    // setting.
    sound.PlaySound(SoundRes::undo);
    EXPECT_EQ(platform_->channels.size(), 1u);
}

TEST_F(SoundManagerTest, EffectsAtTheSameMomentUseSeparateSourcesAndThePoolNeverShrinks) {
    auto& sound = SoundManager::Instance();
    sound.PlaySound(SoundRes::place_card);
    sound.PlaySound(SoundRes::cardbacksite);
    ASSERT_EQ(sound.sourceList.size(), 2u);
    EXPECT_NE(sound.sourceList[0].channel, sound.sourceList[1].channel);
    EXPECT_TRUE(sound.sourceList[0].IsPlaying());
    EXPECT_TRUE(sound.sourceList[1].IsPlaying());

    // The first source is free again: it takes the next effect, and the pool keeps its size.
    platform_->playing.erase(sound.sourceList[0].channel);
    // Source 0 is idle and source 1 still busy, so a third effect fits into two sources.
    sound.PlaySound(SoundRes::place_card);
    EXPECT_EQ(sound.sourceList.size(), 2u);
    EXPECT_TRUE(sound.sourceList[0].IsPlaying());
    platform_->playing.clear();
    // Both sources are idle now and one effect needs just one, yet the other stays in the pool.
    sound.PlaySound(SoundRes::undo);
    EXPECT_EQ(sound.sourceList.size(), 2u);
}

TEST_F(SoundManagerTest, AMissingFileOrNoDevicePlaysNothing) {
    auto& sound = SoundManager::Instance();
    // The constructor wrote files only for the names in SoundRes::All(), so this one has none.
    sound.PlaySound("no-such-effect");
    EXPECT_TRUE(platform_->channels.empty());

    Eng::NullPlatform silent;
    Eng::Single<Eng::Audio>().SetPlatform(&silent);
    sound.PlaySound(SoundRes::place_card);
    EXPECT_TRUE(platform_->channels.empty());
    // Neither the missing file nor the silent platform left a source behind.
    EXPECT_TRUE(sound.sourceList.empty());
}

}  // namespace
}  // namespace Quen
