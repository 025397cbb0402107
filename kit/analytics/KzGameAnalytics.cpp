/*
 * Turns game starts, completed games and return days into events that are sent once per install,
 * and formats level names. The constructor restores the stored state, LogFirstGameStart opens the
 * count and fixes the first day, and the two other Log methods measure against these. Each
 * milestone or return-day event saves a flag under its own name before it is sent, and that flag
 * stops a repeat. LogEventGameComplete does nothing until a first start has been recorded.
 */
#include "kit/analytics/KzGameAnalytics.h"

#include <charconv>
#include <ctime>
#include <vector>

#include "kit/analytics/AnalyticsManager.h"
#include "kit/analytics/EventDefine.h"
#include "kit/core/KzLog.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/WallClock.h"

namespace Kz {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its end.
    y -= m <= 2;
    // Rounds down for negative years as well: -1 gives era -1, where plain division would give 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 and January month 10, so January 1 gives (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
    // so the result is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t LocalDay(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // Without a local date the day is counted in UTC.
    if (!localtime_r(&t, &tm)) return seconds / 86400;
    return DaysFromCivil(tm.tm_year + 1900LL, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
}

std::optional<std::int64_t> WholeNumber(std::string_view s) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12a", " 5", an empty string and a value too large for 64
    // bits all give no result.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

KzGameAnalytics::KzGameAnalytics(std::function<std::int64_t()> nowSeconds) : nowSeconds_(std::move(nowSeconds)) {
    lastGameComplete = KzPlayerPrefs::GetInt(Key_LastGameComplete, 0);
    if (lastGameComplete < 0) {
        KzLog::Warning(Tag, "LastGameComplete is negative (" + std::to_string(lastGameComplete) + "); counting from 0");
        lastGameComplete = 0;
    }
    firstGameStart = KzPlayerPrefs::GetBool(Key_FirstGameStart, false);
    const std::int64_t now = Now();
    // The rejecting branches below leave this value in place. With it, the day count is 0 and no
    // return-day event goes out.
    firstGameLogin = now;
    const std::string stored = KzPlayerPrefs::GetString(Key_FirstGameLogin, "");
    if (!stored.empty()) {
        const auto v = WholeNumber(stored);
        if (!v) {
            KzLog::Warning(Tag, "FirstGameLogin is not a number (" + stored + "); using now");
        } else if (*v < 0) {
            KzLog::Warning(Tag, "FirstGameLogin is negative (" + stored + "); using now");
        } else if (*v > now) {
            // Also what a clock set back looks like: no return day is counted until it catches up.
            KzLog::Warning(Tag, "FirstGameLogin lies in the future (" + stored + "); using now");
        } else {
            firstGameLogin = *v;
        }
    }
}

std::int64_t KzGameAnalytics::Now() const { return nowSeconds_ ? nowSeconds_() : Svc::Clock().NowSeconds(); }

bool KzGameAnalytics::LogFirstGameStart() {
    if (firstGameStart) return false;
    firstGameStart = true;
    KzPlayerPrefs::SaveBool(Key_FirstGameStart, true);
    AnalyticsManager::Instance().OnEvent(EventDefine::First_Game_Start);
    // Stamped again because the constructor's value dates from when this object was made, which
    // may be an earlier day.
    firstGameLogin = Now();
    KzPlayerPrefs::SaveString(Key_FirstGameLogin, std::to_string(firstGameLogin));
    return true;
}

const char* KzGameAnalytics::GameCompleteEvent(std::int32_t n) {
    switch (n) {
        case 1: return EventDefine::First_Game_Complete;
        case 2: return EventDefine::Game_Complete_2;
        case 3: return EventDefine::Game_Complete_3;
        case 5: return EventDefine::Game_Complete_5;
        case 10: return EventDefine::Game_Complete_10;
        case 15: return EventDefine::Game_Complete_15;
        case 20: return EventDefine::Game_Complete_20;
        case 30: return EventDefine::Game_Complete_30;
        default: return nullptr;
    }
}

std::int32_t KzGameAnalytics::LogEventGameComplete() {
    if (!firstGameStart) return 0;
    // Stops at the maximum, as one more increment would overflow.
    if (lastGameComplete < INT32_MAX) ++lastGameComplete;
    KzPlayerPrefs::SaveInt(Key_LastGameComplete, lastGameComplete);
    KzLog::Debug(Tag, "SaveGameCompleteTimes : " + std::to_string(lastGameComplete));
    // The event name doubles as the preference key, so a milestone stays sent even if the stored
    // count is lost and climbs past it again.
    if (const char* event = GameCompleteEvent(lastGameComplete); event && !KzPlayerPrefs::GetBool(event, false)) {
        KzPlayerPrefs::SaveBool(event, true);
        AnalyticsManager::Instance().OnEvent(event);
    }
    return lastGameComplete;
}

const char* KzGameAnalytics::DayLoginEvent(std::int64_t d) {
    if (d <= 0) return nullptr;
    // The first day counts as day 1, so one day later is day 2.
    switch (d) {
        case 1: return EventDefine::Game_Day_2;
        case 2: return EventDefine::Game_Day_3;
        case 3: return EventDefine::Game_Day_4;
        case 4: return EventDefine::Game_Day_5;
        case 5: return EventDefine::Game_Day_6;
        default: break;
    }
    // From here on each event covers a range: 6 to 12 days give Game_Day_7, 13 to 28 give
    // Game_Day_14. A player who skips the exact day still gets the event.
    if (d <= 12) return EventDefine::Game_Day_7;
    if (d <= 28) return EventDefine::Game_Day_14;
    if (d <= 58) return EventDefine::Game_Day_30;
    if (d <= 88) return EventDefine::Game_Day_60;
    return EventDefine::Game_Day_90;
}

std::int64_t KzGameAnalytics::CalendarDaysBetween(std::int64_t fromSeconds, std::int64_t toSeconds) {
    // Dates are compared, not elapsed hours: 23:59 to 00:01 the next day is 1, while 00:01 to
    // 23:59 on one day is 0.
    return LocalDay(toSeconds) - LocalDay(fromSeconds);
}

void KzGameAnalytics::LogEventDayLogin() {
    const std::int64_t d = CalendarDaysBetween(firstGameLogin, Now());
    const char* event = DayLoginEvent(d);
    if (!event || KzPlayerPrefs::GetBool(event, false)) return;
    KzPlayerPrefs::SaveBool(event, true);
    // The value is the actual day number, not the event's: a return after 10 days sends Game_Day_7
    // with 11.
    AnalyticsManager::Instance().OnEvent(event, static_cast<float>(d + 1));
}

// ---- level names ----

std::int32_t KzGameAnalytics::LevelGroup(std::int32_t levelId) { return levelId <= 500 ? 1 : levelId / 500 + 1; }

// Level 750 is in group 750 / 500 + 1 = 2, which gives "MainLevel_02".
std::string KzGameAnalytics::MainLevelGroupKey(std::int32_t levelId) { return LevelGroupKey(levelId, "MainLevel_{0:D2}"); }

std::string KzGameAnalytics::DailyLevelGroupKey(std::int32_t levelId) { return LevelGroupKey(levelId, "DailyLevel_{0:D2}"); }

std::string KzGameAnalytics::LevelGroupKey(std::int32_t levelId, std::string_view format) {
    return Format(format, {LevelGroup(levelId)});
}

// Level 42 gives "L00042".
std::string KzGameAnalytics::LevelIndexKey(std::int32_t levelId) { return LevelIndexKey(levelId, "L{0:D5}"); }

std::string KzGameAnalytics::LevelIndexKey(std::int32_t levelId, std::string_view format) {
    return Format(format, {levelId});
}

std::string KzGameAnalytics::Format(std::string_view format, std::initializer_list<std::int64_t> args) {
    const std::vector<std::int64_t> a(args);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // A brace that is never closed finds no end and is copied like any other character.
        const std::size_t close = c == '{' ? format.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        const std::string_view placeholder = format.substr(i + 1, close - i - 1);
        const std::size_t colon = placeholder.find(':');
        const auto index = WholeNumber(placeholder.substr(0, colon));
        // Width 0 means no padding; an empty optional marks a format other than D with a number,
        // such as "{0:X4}".
        std::optional<std::int64_t> width = 0;
        if (colon != std::string_view::npos) {
            const std::string_view f = placeholder.substr(colon + 1);
            width = (f.size() > 1 && (f[0] == 'D' || f[0] == 'd')) ? WholeNumber(f.substr(1)) : std::nullopt;
        }
        // A placeholder that cannot be filled is copied whole, braces included. The limit of 32
        // bounds how many zeros a format can ask for.
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= a.size() || !width || *width > 32) {
            out.append(format.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        const std::int64_t v = a[static_cast<std::size_t>(*index)];
        // The smallest 64-bit value has no positive counterpart, so 1 is added before negating and
        // again afterwards as unsigned.
        std::string digits = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<unsigned long long>(v));
        // The sign is not part of the width: -7 with D3 gives "-007".
        if (static_cast<std::int64_t>(digits.size()) < *width) digits.insert(0, static_cast<std::size_t>(*width) - digits.size(), '0');
        if (v < 0) out += '-';
        out += digits;
        i = close + 1;
    }
    return out;
}

}  // namespace Kz
