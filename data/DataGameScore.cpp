/*
 * Collects won games and picks out today's by comparing each result's day text with TodayKey.
 * UpdateResult appends to the list in memory, while Save stores the filtered, sorted copy from
 * GetTodayGameScores, so callers and the store see the same selection.
 */
#include "data/DataGameScore.h"

#include <algorithm>
#include <ctime>

#include <nlohmann/json.hpp>

#include "data/DataStatistics.h"
#include "data/PrefsKey.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

void DataGameScore::Load() {
    gameResultList.clear();
    std::string text = KzPlayerPrefs::GetString(PrefsKey::Player_GameToday, "");
    if (text.empty()) return;
    auto list = RecordJson::Read<std::vector<DataScore>>(PrefsKey::Player_GameToday, text);
    if (list) gameResultList = std::move(*list);
}

void DataGameScore::UpdateResult(std::int32_t score, std::int32_t time, std::int32_t step) {
    DataScore result;
    result.score = score;
    result.step = step;
    result.time = time;
    result.day = TodayKey();
    gameResultList.push_back(std::move(result));
    Save();
}

std::vector<DataScore> DataGameScore::GetTodayGameScores() const {
    // Taken once, so a midnight passing during the loop cannot split the selection between two
    // days.
    const std::string today = TodayKey();
    std::vector<DataScore> out;
    for (const auto& r : gameResultList)
        if (r.day == today) out.push_back(r);
    std::stable_sort(out.begin(), out.end(), [](const DataScore& a, const DataScore& b) { return a.score > b.score; });
    return out;
}

std::int32_t DataGameScore::GetTodayBestScore() const {
    auto today = GetTodayGameScores();
    // Relies on the descending order: the front element holds the highest score.
    return today.empty() ? 0 : today.front().score;
}

void DataGameScore::Save() const {
    auto today = GetTodayGameScores();
    if (today.empty()) return;
    nlohmann::ordered_json j = today;
    KzPlayerPrefs::SetString(PrefsKey::Player_GameToday, Eng::JsonText(j));
}

std::string DataGameScore::TodayKey() const {
    // The clock is asked on each call, so a new day takes effect without a reload.
    return DayKey(clock_ ? clock_() : std::chrono::system_clock::now());
}

std::string DataGameScore::DayKey(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0: 125, 2 and 7 give "2025-3-7".
    return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday);
}

}  // namespace Quen
