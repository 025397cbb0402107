/*
 * Does calendar arithmetic on year-month-day values; only the conversions to and from DateTime
 * depend on the local time zone.
 */
#include "data/DailyCalendar.h"

#include <ctime>

namespace Quen {

bool DailyCalendar::IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DailyCalendar::DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int32_t DailyCalendar::Weekday(const DailyDate& date) {
    // Days since 1970-01-01 (a Thursday) on a calendar whose years begin in March.
    const int64_t y = date.year - (date.month <= 2);
    // Division truncates toward zero, so negative years are shifted first, which keeps yoe within
    // 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March, so a leap day comes last in its year: 1 January gives 1532 / 5 = 306.
    const int64_t doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    // Day 0 gives 4, Thursday, so Sunday is 0; days before 1970 can leave a negative remainder.
    const int64_t w = (days + 4) % 7;
    return static_cast<int32_t>(w < 0 ? w + 7 : w);
}

DailyDate DailyCalendar::AddMonths(const DailyDate& date, int32_t delta) {
    int32_t index = date.MonthIndex() + delta;
    // Rounds down below zero: index -1 gives year -1, month 12.
    int32_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return DailyDate{year, index - year * 12 + 1, 1};
}

DailyDate DailyCalendar::FromMonthCode(int32_t code) {
    const int32_t month = code % 100;
    // 202403 gives 1 March 2024; a bad code gives month 0, which IsValid refuses.
    if (code <= 0 || month < 1 || month > 12) return DailyDate{0, 0, 0};
    return DailyDate{code / 100, month, 1};
}

bool DailyCalendar::IsValid(const DailyDate& date) {
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

bool DailyCalendar::Before(const DailyDate& a, const DailyDate& b) {
    if (a.MonthIndex() != b.MonthIndex()) return a.MonthIndex() < b.MonthIndex();
    return a.day < b.day;
}

DateTime DailyCalendar::GameDate(const DailyDate& date) {
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    // At noon, a daylight saving shift of an hour cannot change the day.
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return DateTime::clock::from_time_t(std::mktime(&tm));
}

DailyDate DailyCalendar::LocalDay(DateTime date) {
    const std::time_t t = DateTime::clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    return DailyDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace Quen
