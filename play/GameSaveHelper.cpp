#include "play/GameSaveHelper.h"

#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

int32_t GameSaveHelper::GetGameState() { return KzPlayerPrefs::GetInt(PrefsKey::GameData_State, 0); }

void GameSaveHelper::SetGameState(GameState state) {
    KzPlayerPrefs::SaveInt(PrefsKey::GameData_State, static_cast<int32_t>(state));
}

int32_t GameSaveHelper::GetGameDifficulty() { return KzPlayerPrefs::GetInt(PrefsKey::GameData_Difficulty, 0); }

void GameSaveHelper::SetGameDifficulty() {
    KzPlayerPrefs::SaveInt(PrefsKey::GameData_Difficulty, SettingManager::Instance().GetDifficulty());
}

GameType GameSaveHelper::GetGameType() {
    int32_t t = KzPlayerPrefs::GetInt(PrefsKey::GameData_Type, 0);
    if (t < 0 || t > 2) return GameType::Normal;
    return static_cast<GameType>(t);
}

int32_t GameSaveHelper::GetLevelCode() { return KzPlayerPrefs::GetInt(PrefsKey::GameData_LevelCode, 0); }

}  // namespace Quen
