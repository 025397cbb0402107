#include "services/LocalTime.h"

#include <cerrno>
#include <ctime>
#include <limits>

namespace Svc {

namespace {

// Floor division, so a moment before 1970 still falls in the right second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::tm LocalTm(std::int64_t unixMs) {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

bool FromTm(std::tm tm, std::int64_t& outSeconds) {
    tm.tm_isdst = -1;  // the zone decides whether summer time applies at that moment
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) return false;
    outSeconds = static_cast<std::int64_t>(t);
    return true;
}

}  // namespace

bool LocalTimeMs(const LocalDate& date, std::int64_t hour, std::int64_t minute, std::int64_t& outMs) {
    // mktime normalises the fields; the hours are split into days first so an int field never
    // overflows.
    const std::int64_t totalMinutes = hour * 60 + minute;
    const std::int64_t days = FloorDiv(totalMinutes, 24 * 60);
    const std::int64_t rest = totalMinutes - days * 24 * 60;
    const std::int64_t mday = date.day + days;
    if (mday > std::numeric_limits<int>::max() / 2 || mday < std::numeric_limits<int>::min() / 2) return false;
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = static_cast<int>(mday);
    tm.tm_hour = static_cast<int>(rest / 60);
    tm.tm_min = static_cast<int>(rest % 60);
    std::int64_t seconds = 0;
    if (!FromTm(tm, seconds)) return false;
    if (seconds > std::numeric_limits<std::int64_t>::max() / 1000 || seconds < std::numeric_limits<std::int64_t>::min() / 1000)
        return false;
    outMs = seconds * 1000;
    return true;
}

std::int64_t AddLocalDays(std::int64_t unixMs, int days) {
    std::tm tm = LocalTm(unixMs);
    tm.tm_mday += days;
    std::int64_t seconds = 0;
    if (!FromTm(tm, seconds)) return unixMs + std::int64_t{days} * 86400000;
    return seconds * 1000 + (unixMs - FloorDiv(unixMs, 1000) * 1000);
}

std::string LocalText(std::int64_t unixMs) {
    const std::tm tm = LocalTm(unixMs);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &tm);
    return out;
}

}  // namespace Svc
