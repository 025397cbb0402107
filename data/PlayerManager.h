#pragma once
// PlayerManager is the player's profile. For now it holds how many games the player has started
// ("Player_PlayTime"), read from the preference store when the profile is first used and stored
// with a flush whenever a new deal is asked for. The deal library reads the same key to give new
// players easy deals.
//
// One instance per context (Instance()), created on first use. Main thread only.
#include <cstdint>

namespace Quen {

class PlayerManager {
public:
    PlayerManager();

    static PlayerManager& Instance();

    // Games started.
    int32_t PlayTime() const { return playTime_; }
    // One more game started: counted and stored at once.
    void SavePlayTime();
    bool IsFirstPlay() const { return playTime_ == 0; }

private:
    int32_t playTime_ = 0;
};

}  // namespace Quen
