#pragma once
// UDGameScore: what the win dialog shows, built by the win flow from the score record and the
// player's statistics. A plain record: the bests already include the game just won.
#include <cstdint>
#include <ctime>
#include <string>

#include "data/GameTypes.h"

namespace Quen {

struct UDGameScore {
    std::int32_t score = 0;
    std::int32_t steps = 0;
    std::string time;             // elapsed time as the clock text ("04:12")
    std::int32_t record = 0;      // best score of this difficulty, this game included
    std::int32_t today = 0;       // best score of today, this game included
    std::int32_t difficulty = 1;  // draw count, 1 or 3
    GameType type = GameType::Normal;
    DateTime date{};
    std::int32_t totalWin = 0;    // games won over both difficulties, this one included
    std::int32_t crowns = 0;      // a daily game: days ever solved, this one included

    // "UDGameScore : Normal date : 2025-03-07 18:04:09" (local time).
    std::string ToString() const {
        const std::time_t t = DateTime::clock::to_time_t(date);
        std::tm local{};
        localtime_r(&t, &local);
        char buf[32] = {};
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
        return std::string("UDGameScore : ") + GameTypeName(type) + " date : " + buf;
    }
};

}  // namespace Quen
