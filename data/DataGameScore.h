#pragma once
// DataGameScore: today's won games, kept under "Player_GameToday" as a JSON array of DataScore,
// best score first, holding only the day it was written on. Results of earlier days read from the
// store stay in memory but are never written again. Writes are not flushed: they reach the disk
// with the next flushed write (the statistics update that follows every win) or a normal quit.
//
// "Today" is the local date of the record's clock: the system clock until one is set; the game
// sets the wall clock its daily calendar reads, at start-up.
// Owned by the player profile for the whole process; main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/DataScore.h"

namespace Quen {

class DataGameScore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    std::vector<DataScore> gameResultList;

    // Reads "Player_GameToday"; absent, empty or unusable text starts an empty list.
    void Load();
    // Appends a result dated today and stores today's results.
    void UpdateResult(std::int32_t score, std::int32_t time, std::int32_t step);
    // Today's results, best score first (equal scores keep the order they were won in).
    std::vector<DataScore> GetTodayGameScores() const;
    // The best score of today, 0 when there is none.
    std::int32_t GetTodayBestScore() const;
    // Stores today's results without a flush; with none, the key keeps its old text.
    void Save() const;

    std::string TodayKey() const;
    // "yyyy-M-d" of the local date at `when`.
    static std::string DayKey(std::chrono::system_clock::time_point when);

    // Null restores the system clock.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

private:
    Clock clock_;
};

}  // namespace Quen
