#pragma once
// PlayerManager is the player's profile: how many games the player has started
// ("Player_PlayTime"), the two first-time flags, the per-difficulty statistics, today's results,
// the daily challenge record and the theme list. The profile is read from the preference store
// once, when it is first used (the loading screen touches it early in start-up); the statistics
// load before the theme list, whose unlocks read the total wins.
//
// Nothing is written at shutdown: each record stores itself when it changes. The games-started
// count and the statistics are flushed at once, so a kill right after a new deal or a win keeps
// them; today's results ride along with the statistics flush that follows every win. Unreadable
// stored records fall back to their empty forms (logged by the records themselves).
//
// One instance per context (Instance()), created on first use and kept for the whole run. Main
// thread only.
#include <cstdint>

#include "data/DataDaily.h"
#include "data/DataGameScore.h"
#include "data/DataStatistics.h"
#include "data/DataThemeList.h"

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
    // Read from "Player_FirstWin" / "Player_FirstStart" (1 = true); nothing sets them.
    bool FirstWin() const { return firstWin_; }
    bool FirstStart() const { return firstStart_; }

    int32_t GetSuitStatisticsBestScore(int32_t difficulty) const { return statistics.GetBestScore(difficulty); }
    int32_t GetSuitStatisticsWin(int32_t difficulty) const { return statistics.GetWin(difficulty); }

    DataStatistics& GetDataStatistics() { return statistics; }
    DataGameScore& GetDataGameResult() { return gameResult; }
    DataDaily& GetDataDaily() { return daily; }
    DataDaily& GetDaily() { return daily; }
    DataThemeList& GetThemeList() { return themeList; }

    DataStatistics statistics;
    DataDaily daily;
    DataGameScore gameResult;
    DataThemeList themeList;

private:
    int32_t playTime_ = 0;
    bool firstWin_ = false;
    bool firstStart_ = false;
};

}  // namespace Quen
