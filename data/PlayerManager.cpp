#include "data/PlayerManager.h"

#include <limits>

#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

PlayerManager::PlayerManager() { playTime_ = Kz::KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime, 0); }

PlayerManager& PlayerManager::Instance() { return Eng::Single<PlayerManager>(); }

void PlayerManager::SavePlayTime() {
    if (playTime_ < std::numeric_limits<int32_t>::max()) ++playTime_;
    Kz::KzPlayerPrefs::SaveInt(PrefsKey::Player_PlayTime, playTime_);
}

}  // namespace Quen
