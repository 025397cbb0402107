#pragma once
// SuitStatistics: the player's results at one difficulty (draw count 1 or 3). A plain persisted
// record; its JSON members are the fields below, in this order (stored inside "Player_Statistics"
// by DataStatistics).
#include <cstdint>
#include <string>

#include "kit/core/KzJson.h"

namespace Quen {

struct SuitStatistics {
    std::int32_t difficulty = 0;
    std::int32_t gamePlayed = 0;     // games counted, won or lost
    std::int32_t gameWin = 0;
    std::int32_t winningStreak = 0;  // wins that directly followed a win; never decreases
    bool lastGameResult = false;     // whether the last counted game was won
    std::int32_t bestSteps = 0;      // 0 = none yet
    std::int32_t bestScore = 0;      // 0 = none yet
    std::int32_t bestTime = 0;       // seconds, 0 = none yet
    std::int32_t totalScore = 0;

    // gameWin / gamePlayed; 0 before the first game.
    float WinRate() const;
    // "0%" before the first game, else the percentage with one decimal digit ("66.7%").
    std::string WinRateText() const;

    bool operator==(const SuitStatistics&) const = default;
};

KZ_JSON_RECORD(SuitStatistics, difficulty, gamePlayed, gameWin, winningStreak, lastGameResult, bestSteps,
               bestScore, bestTime, totalScore)

}  // namespace Quen
