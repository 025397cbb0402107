#pragma once
// Local wall-clock arithmetic in the player's time zone (the process's TZ): a calendar day and an
// hour of it, and "the same clock time n days later". Both go through the zone's rules, so a
// daylight-saving change between the two moments keeps the local hour instead of landing an
// hour off. Any thread.
#include <cstdint>
#include <string>

#include "services/WallClock.h"

namespace Svc {

// Unix ms of `hour`:`minute` local time on `date`. Hours beyond 23 (or a day past the month's
// end) run on into the following days, as a calendar does: day 1 hour 48 is day 3 at 00:00.
// A clock time that the zone skips (the hour a change jumps over) lands on the zone's choice.
// False when the moment cannot be represented.
bool LocalTimeMs(const LocalDate& date, std::int64_t hour, std::int64_t minute, std::int64_t& outMs);

// The same local clock time `days` later (negative: earlier).
std::int64_t AddLocalDays(std::int64_t unixMs, int days);

// "yyyy-MM-dd HH:mm:ss" local time.
std::string LocalText(std::int64_t unixMs);

}  // namespace Svc
