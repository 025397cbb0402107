// The small helpers of play control: orientation mappings, the saved game's own keys, the
// games-started count, and the picture sets cards load from.
#include <gtest/gtest.h>

#include "data/PlayerManager.h"
#include "data/PrefsKey.h"
#include "data/ResManager.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameSaveHelper.h"
#include "play/ScreenOrientationTools.h"

namespace {

using namespace Quen;
using SO = Eng::ScreenOrientation;
using DO = Eng::DeviceOrientation;

// Walks every table row through two mappings in turn, device to screen and then that screen to a
// layout, so the screen column is the expected result of the first and the input of the second.
TEST(ScreenOrientationTools, Mappings) {
    struct Case {
        DO device;
        SO screen;
        MyOrientation layout;
    };
    // A device lying flat gives no screen orientation, and Unknown falls back to Portrait: FaceUp
    // goes to Unknown, then to the portrait layout.
    const Case cases[] = {
        {DO::Unknown, SO::Unknown, MyOrientation::Portrait},
        {DO::Portrait, SO::Portrait, MyOrientation::Portrait},
        {DO::PortraitUpsideDown, SO::PortraitUpsideDown, MyOrientation::Portrait},
        {DO::LandscapeLeft, SO::LandscapeLeft, MyOrientation::Landscape},
        {DO::LandscapeRight, SO::LandscapeRight, MyOrientation::Landscape},
        {DO::FaceUp, SO::Unknown, MyOrientation::Portrait},
        {DO::FaceDown, SO::Unknown, MyOrientation::Portrait},
    };
    for (const Case& c : cases) {
        // Adds the device's number to a failure message, since the rows share the same two checks.
        SCOPED_TRACE(static_cast<int>(c.device));
        EXPECT_EQ(ScreenOrientationTools::DeviceOrientationToScreenOrientation(c.device), c.screen);
        EXPECT_EQ(ScreenOrientationTools::ScreenOrientationToMyOrientation(c.screen), c.layout);
    }
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(SO::LandscapeLeft, SO::LandscapeRight));
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(SO::Portrait, SO::PortraitUpsideDown));
    // Follows from the table above: Unknown lays out as Portrait, so the two count as the same
    // layout.
    EXPECT_TRUE(ScreenOrientationTools::IsSameLayout(SO::Unknown, SO::Portrait));
    EXPECT_FALSE(ScreenOrientationTools::IsSameLayout(SO::Portrait, SO::LandscapeRight));
    EXPECT_EQ(ScreenOrientationTools::Parse("Landscape"), MyOrientation::Landscape);
    // Names match by exact case, and one that doesn't match gives no value instead of a default
    // layout.
    EXPECT_EQ(ScreenOrientationTools::Parse("landscape"), std::nullopt);
    EXPECT_EQ(ScreenOrientationTools::FromSetting(3), std::nullopt);
}

TEST(GameSaveHelper, KeysOfTheGameInProgress) {
    Eng::Context ctx;
    // Nothing has been stored yet in this context, so both getters must read a missing key as 0.
    EXPECT_EQ(GameSaveHelper::GetGameState(), 0);
    EXPECT_EQ(GameSaveHelper::GetGameDifficulty(), 0);
    GameSaveHelper::SetGameState(GameState::Playing);
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Difficulty, 3);
    // Takes no argument: it copies the difficulty from the settings key into the saved game's key,
    // so the setting has to be written first.
    GameSaveHelper::SetGameDifficulty();
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(PrefsKey::GameData_State), 2);
    EXPECT_EQ(GameSaveHelper::GetGameDifficulty(), 3);

    Kz::KzPlayerPrefs::SetInt(PrefsKey::GameData_Type, 2);
    Kz::KzPlayerPrefs::SetInt(PrefsKey::GameData_LevelCode, 4711);
    EXPECT_EQ(GameSaveHelper::GetGameType(), GameType::Winnable);
    EXPECT_EQ(GameSaveHelper::GetLevelCode(), 4711);
    // A stored number that is no known type reads as Normal, so a damaged key still yields a
    // playable type.
    Kz::KzPlayerPrefs::SetInt(PrefsKey::GameData_Type, 9);
    EXPECT_EQ(GameSaveHelper::GetGameType(), GameType::Normal);
}

TEST(PlayerManager, GamesStartedAreCountedAndStored) {
    Eng::Context ctx;
    // The count is stored before the manager is first asked for, so it starts from 4 and not from
    // a first play.
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, 4);
    auto& player = PlayerManager::Instance();
    EXPECT_EQ(player.PlayTime(), 4);
    EXPECT_FALSE(player.IsFirstPlay());
    // Adds one game and writes it through: 4 becomes 5 both in the manager and in the stored key.
    player.SavePlayTime();
    EXPECT_EQ(player.PlayTime(), 5);
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime), 5);
}

TEST(ResManager, PictureSetsLoadOnceAndReportMissingNames) {
    Eng::Context ctx;
    Eng::Single<Eng::Engine>();
    Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
    // Throws away lines logged during set-up, so the later searches see only what the lookups log.
    Eng::Log::TakeCaptured();

    Eng::Sprite face = ResManager::LoadCardSprite("card_face");
    EXPECT_TRUE(face.Valid());
    EXPECT_EQ(face.name, "card_face");
    ASSERT_EQ(ResManager::atlasDict().count(ResManager::CARD_ATLAS), 1u);
    // Remembered so that the failed lookup below can be shown to add no entry to the set.
    const size_t loaded = ResManager::atlasDict().at(ResManager::CARD_ATLAS).sprites.size();
    EXPECT_GT(loaded, 40u);
    EXPECT_EQ(ResManager::LoadCardSprite("card_back_1").name, "card_back_1");
    // The second picture comes from the set already loaded; a second entry here would mean it was
    // loaded under another key.
    EXPECT_EQ(ResManager::atlasDict().size(), 1u);

    Eng::Sprite missing = ResManager::LoadCardSprite("no_such_card");
    EXPECT_FALSE(missing.Valid());
    auto log = Eng::Log::TakeCaptured();
    // The whole line must match. It says that the picture name was not found in the atlas.
    EXPECT_NE(std::find(log.begin(), log.end(), "图片名:no_such_card; 在图集中找不到"), log.end());
    EXPECT_EQ(ResManager::atlasDict().at(ResManager::CARD_ATLAS).sprites.size(), loaded);

    EXPECT_EQ(ResManager::ReadTextFile("Text/no_such_text"), std::nullopt);
    log = Eng::Log::TakeCaptured();
    EXPECT_NE(std::find(log.begin(), log.end(), "ReadTextFile not find Text/no_such_text"), log.end());
    EXPECT_TRUE(ResManager::Load<nlohmann::json>("Prefabs/Card").has_value());
}

}  // namespace
