#pragma once
// Calendar arithmetic of the daily challenges: civil dates (proleptic Gregorian), month lengths,
// weekdays, month steps and the game date a daily deal carries. Plain values; no clock is read.
#include <cstdint>

#include "data/GameTypes.h"

namespace Quen {

struct DailyDate {
    int32_t year = 1970, month = 1, day = 1;

    bool operator==(const DailyDate&) const = default;
    // Months since year 0, so two months compare and subtract as numbers.
    int32_t MonthIndex() const { return year * 12 + (month - 1); }
    // year * 100 + month (202503), the form the first month is stored in.
    int32_t MonthCode() const { return year * 100 + month; }
    bool SameMonth(const DailyDate& o) const { return year == o.year && month == o.month; }
};

struct DailyCalendar {
    static bool IsLeapYear(int32_t year);
    // 28 to 31; 0 for a month outside 1..12.
    static int32_t DaysInMonth(int32_t year, int32_t month);
    // 0 Sunday .. 6 Saturday.
    static int32_t Weekday(const DailyDate& date);
    // The first of the month `delta` months after (before, when negative) the date's month.
    static DailyDate AddMonths(const DailyDate& date, int32_t delta);
    // The first of the month of a stored MonthCode; none (day 0) when the code is no month.
    static DailyDate FromMonthCode(int32_t code);
    // A day that exists: month 1..12, day 1..its month's length.
    static bool IsValid(const DailyDate& date);
    static bool Before(const DailyDate& a, const DailyDate& b);

    // The game date of a daily deal: noon of that local day, so a change of daylight saving time
    // or a time-zone step of a few hours leaves it on the same calendar day.
    static DateTime GameDate(const DailyDate& date);
    // The local calendar day of a game date.
    static DailyDate LocalDay(DateTime date);
};

}  // namespace Quen
