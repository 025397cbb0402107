/*
 * Reads the profile from the preference store on construction and writes the games-started count
 * back on each SavePlayTime.
 */
#include "data/PlayerManager.h"

#include <limits>

#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

PlayerManager::PlayerManager() {
    playTime_ = KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime, 0);
    // Only a stored 1 counts as true.
    firstWin_ = KzPlayerPrefs::GetInt(PrefsKey::Player_FirstWin, 0) == 1;
    firstStart_ = KzPlayerPrefs::GetInt(PrefsKey::Player_FirstStart, 0) == 1;
    statistics.Load();
    daily.Load();
    gameResult.Load();
    themeList.Load(statistics.GetTotalWin());
}

PlayerManager& PlayerManager::Instance() { return Eng::Single<PlayerManager>(); }

void PlayerManager::SavePlayTime() {
    // The count stops at the int32_t maximum, since a signed overflow would be undefined.
    if (playTime_ < std::numeric_limits<int32_t>::max()) ++playTime_;
    KzPlayerPrefs::SaveInt(PrefsKey::Player_PlayTime, playTime_);
}

}  // namespace Quen
