#pragma once
// KzGameAnalytics turns the install's first game start, its completed-game count and the days it
// comes back on into one-time analytics events (sent through AnalyticsManager to all backends),
// and builds the level names analytics uses.
//
// Stored through KzPlayerPrefs: "LastGameComplete" (int), "First_Game_Start" (bool),
// "FirstGameLogin" (Unix seconds as text) and one bool per milestone event, keyed by the event's
// name ("Game_Complete_5", "day7_login"). Junk stored values fall back to defaults, logged.
// Return days count whole local calendar days (TZ decides) between the first game start and now,
// as the kit's wall clock tells; a clock set back sends nothing.
//
// Owned by the game's analytics; main thread only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Kz {

class KzGameAnalytics {
public:
    static constexpr const char* Tag = "[Kz.ANALYTICS]";
    static constexpr const char* Key_LastGameComplete = "LastGameComplete";
    static constexpr const char* Key_FirstGameStart = "First_Game_Start";
    static constexpr const char* Key_FirstGameLogin = "FirstGameLogin";

    // `nowSeconds`: the wall clock in Unix seconds; empty reads the kit's wall clock.
    explicit KzGameAnalytics(std::function<std::int64_t()> nowSeconds = {});

    // True only the first time in the install: sends "First_Game_Start" and remembers the day.
    bool LogFirstGameStart();
    // After a first game start: counts one more completed game, sends its milestone event once,
    // and returns the count; before it does nothing and returns 0.
    std::int32_t LogEventGameComplete();
    // The return-day event for today, once per install.
    void LogEventDayLogin();
    std::int32_t GetLastGameComplete() const { return lastGameComplete; }
    bool FirstGameStarted() const { return firstGameStart; }
    std::int64_t FirstGameLoginSeconds() const { return firstGameLogin; }

    // The milestone event for the n-th completed game, or null.
    static const char* GameCompleteEvent(std::int32_t n);
    // The return-day event for d whole days after the first day, or null (d <= 0).
    static const char* DayLoginEvent(std::int64_t days);
    // Whole local calendar days from `fromSeconds`'s date to `toSeconds`'s (negative when earlier).
    static std::int64_t CalendarDaysBetween(std::int64_t fromSeconds, std::int64_t toSeconds);

    // Level names: the group number is 1 for ids up to 500 and id / 500 + 1 above.
    static std::int32_t LevelGroup(std::int32_t levelId);
    static std::string MainLevelGroupKey(std::int32_t levelId);   // "MainLevel_{0:D2}"
    static std::string DailyLevelGroupKey(std::int32_t levelId);  // "DailyLevel_{0:D2}"
    static std::string LevelGroupKey(std::int32_t levelId, std::string_view format);
    static std::string LevelIndexKey(std::int32_t levelId);  // "L{0:D5}"
    static std::string LevelIndexKey(std::int32_t levelId, std::string_view format);

    // Fills "{i}" and "{i:Dn}" (zero-padded to n digits, the sign before the digits) with args[i];
    // anything else is copied as it is.
    static std::string Format(std::string_view format, std::initializer_list<std::int64_t> args);

private:
    std::int64_t Now() const;

    std::function<std::int64_t()> nowSeconds_;
    std::int64_t firstGameLogin = 0;
    std::int32_t lastGameComplete = 0;
    bool firstGameStart = false;
};

}  // namespace Kz
